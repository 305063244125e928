// What the installation's configuration says: the paths and the Config
// section, read once at start-up by LoadPaths, the current user's own
// settings (read again at each login) and the colour scheme.
#pragma once
#include <cstdint>
#include <string>

struct PathSettings {
  std::string kovalaPath;                      // configuration directory
  std::string mail, bin, uDir, spool, pubDir;  // '/' turned into '\'
  // Derived file names: KovalaPath joined with '/'.
  std::string systemsFile, domainFile, permsFile, sequenceFile, passwordFile, aliasFile;
};

// Sets the configuration directory and the file names derived from it.
void SetKovalaPath(PathSettings& paths, const std::string& kovalaPath);

struct ConfigSettings {
  std::string user, site, domain, printerPort, printerInit;
  bool addFormFeed = false;
  bool logoutExit = true;
  bool loginAlways = true;
  bool noPassword = false;
};

struct UserSettings {
  bool forceMarg = false;
  bool hideAll = false;
  std::string highlights;  // "From:;To:;Subject:;" by default
  std::string hideLines;
  bool useSig = false;
  uint8_t tabs = 3;  // 1..10
  uint8_t rightMarg = 75;
};

// Path of one of the user's mail files: "outfile", "savfile", "msgfile", "sigfile".
std::string UserMailFile(const std::string& key);
// The same for a setting of that key given as text (as typed in a dialog):
// where the file would be with that setting.
std::string UserMailFileFor(const std::string& key, const std::string& setting);

// Reads Paths and Config, builds the derived names, loads the user's settings.
// Returns false when KovalaPath is empty (the caller reports it).
bool LoadPaths();
void LoadUserSettings();
// RightMarg is an 8-bit setting: a value above 255 counts as 255, and 0 (or
// a negative one) as 1; it never wraps.
constexpr long kMaxRightMargin = 255;
constexpr long kMinRightMargin = 1;
uint8_t RightMarginOf(long value);

constexpr int kPaletteSize = 55;
struct Palette {
  uint8_t entry[kPaletteSize] = {};
};
Palette LoadPalette();
