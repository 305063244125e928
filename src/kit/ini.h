// INI files as the installation keeps them: "[Name]" lines open sections
// (names compared without regard to case), "key=value" lines inside them.
// A section is loaded as a copy of its lines; a changed copy is written back
// into the file, the old file being kept as NAME.BAK.
#pragma once
#include <string>
#include <vector>

constexpr size_t kIniMaxLine = 99;           // longest line kept (longer ones are cut)
constexpr size_t kIniMaxSectionLines = 255;  // further lines of a section are ignored

struct IniSection {
  std::string name;                // as the caller gave it
  std::vector<std::string> lines;  // the section's lines without the "[...]" line
};

// Loads the section from the file. False when the file cannot be read or has
// no such section (out is then empty with the given name).
bool IniLoadSection(const std::string& dosPath, const std::string& section, IniSection& out);

// The value of the first line whose key (text before the first '=') matches
// without regard to case. found is false when no line matches; hasEquals is
// false when the matching line holds no '='.
struct IniLookup {
  bool found = false;
  bool hasEquals = false;
  std::string value;
};
IniLookup IniFindKey(const IniSection& section, const std::string& key);

// Replaces the value of the first line with the key, or adds key=value after
// the section's last setting (before its trailing blank lines), in the
// loaded copy only.
void IniSetKey(IniSection& section, const std::string& key, const std::string& value);

// Sets key=value in the file's section and writes the file anew. The file
// is locked and read again first, so only this one key changes whatever
// this program read before: the lines before the section's "[...]" line, a
// blank line when the last of them was not blank, "[section]" as the caller
// gives it, the section's lines with the key's first line replaced (or the
// line added after its last setting), then (when the file had the section)
// a blank line and the old lines from the next section on. A section the
// file did not have is appended at the end. Every line the change does not
// touch is copied byte for byte, however long (the read limits above apply
// to reading only), and a DOS end-of-file mark (Ctrl-Z) stays last. The new
// file, with the old one's mode, is written completely under a unique
// temporary name and synced before it replaces the old one, which remains
// as NAME.BAK. Returns false with a report in `error` (the old file left in
// place) when any step fails.
bool IniPutKey(const std::string& dosPath, const std::string& section, const std::string& key,
               const std::string& value, std::string& error);

// Test switch: make the backup as a copy, as on a file system without hard
// links.
void SetIniBackupByCopy(bool copy);
