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
// the section's last setting (before its trailing blank lines).
void IniSetKey(IniSection& section, const std::string& key, const std::string& value);

// Rewrites the file with the section: the lines before the section's "[...]"
// line, a blank line when the last of them was not blank, "[name]", the
// section's lines, then (when the file had the section) a blank line and the
// old lines from the next section on. A section the file did not have is
// appended at the end. The new file is written completely under a temporary
// name and synced before it replaces the old one, which remains as NAME.BAK,
// so a failed write never leaves the installation without its configuration.
// Returns false (nothing replaced) when the new file cannot be written.
bool IniWriteSection(const std::string& dosPath, const IniSection& section);
