// The read side of the spool tree: the command files waiting for each
// system, their lines, and deleting a command file or a data file a request
// names.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/session.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_reading_internal.h"

namespace {

// A name the spool writers use while a file is written; never a job.
bool IsTemporaryName(const std::string& name) {
  return name.size() >= 2 && name[0] == '.' && name[1] == '~';
}

// A file name of the C directory as the listing gives it: no directory part,
// no temporary file of a writer.
bool IsListedName(const std::string& name) {
  return !name.empty() && !IsTemporaryName(name) && name != "." && name != ".." &&
         name.find_first_of("\\/") == std::string::npos;
}

std::vector<CommandFileInfo> ListKindDirectory(const std::string& system, char kind) {
  std::vector<CommandFileInfo> files;
  const std::string dir = SystemKindDirectory(system, kind);
  if (dir.empty()) return files;
  std::string pattern = dir + "\\*.*";
  for (const DosDirEntry& e : FindFiles(pattern)) {
    if (e.isDirectory || IsTemporaryName(e.name)) continue;
    files.push_back({e.name, e.size, e.mtime});
  }
  return files;
}

}  // namespace

bool IsCommandFileName(const std::string& name) {
  return IsListedName(name);
}

std::string SystemSpoolDirectory(const std::string& system) {
  return gState.paths.spool + "\\" + system;
}

std::string SystemKindDirectory(const std::string& system, char kind) {
  if (!IsValidSystemName(system)) return "";
  return SystemSpoolDirectory(system) + "\\" + kind;
}

std::string CommandFilePath(const std::string& system, const std::string& fileName) {
  return SystemSpoolDirectory(system) + "\\C\\" + fileName;
}

std::vector<CommandFileInfo> ListCommandFiles(const std::string& system) {
  return ListKindDirectory(system, 'C');
}

std::vector<CommandFileInfo> ListDataFiles(const std::string& system) {
  return ListKindDirectory(system, 'D');
}

bool ReadCommandFile(const std::string& system, const std::string& fileName,
                     std::vector<std::string>& lines) {
  lines.clear();
  if (!IsValidSystemName(system) || !IsListedName(fileName)) return false;
  FilePtr file = DosOpenPtr(CommandFilePath(system, fileName), "r");
  if (!file) return false;
  std::string line;
  char piece[512];
  bool open = false;  // a line is being gathered
  while (std::fgets(piece, sizeof piece, file.get())) {
    line += piece;
    open = true;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
      open = false;
    }
  }
  if (open) lines.push_back(std::move(line));  // a last line without its line feed
  return true;
}

bool DeleteCommandFile(const std::string& system, const std::string& fileName) {
  if (!IsValidSystemName(system) || !IsListedName(fileName)) return false;
  return DosRemove(CommandFilePath(system, fileName));
}

namespace {

// The fields of a request line, separated by blanks.
std::vector<std::string> LineFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while ((pos = line.find_first_not_of(' ', pos)) != std::string::npos) {
    size_t end = line.find(' ', pos);
    if (end == std::string::npos) end = line.size();
    fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

constexpr size_t kSourceField = 1;
constexpr size_t kTemporaryNameField = 5;

// The job number of a spool name kind.{system}{n} exactly as the writers
// print it (SpoolName); false for any other text.
bool WriterJobNumber(const std::string& name, char kind, const std::string& system,
                     uint16_t& number) {
  std::string prefix = std::string(1, kind) + "." + system;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  std::string digits = name.substr(prefix.size());
  if (digits.empty() || digits.size() > 6) return false;
  size_t first = digits[0] == '-' ? 1 : 0;
  if (first == digits.size() || digits.find_first_not_of("0123456789", first) != std::string::npos)
    return false;
  long value = strtol(digits.c_str(), nullptr, 10);
  if (value < INT16_MIN || value > INT16_MAX) return false;
  number = uint16_t(int16_t(value));
  return SpoolName(kind, system, number) == name;
}

bool IsSpoolFieldName(const std::string& field) {
  return field.size() >= 3 && field[1] == '.' && std::isalpha(static_cast<unsigned char>(field[0]));
}

}  // namespace

std::string RequestDataFile(const std::string& line, const std::string& system) {
  std::vector<std::string> fields = LineFields(line);
  if (fields.size() <= kTemporaryNameField || fields[0] != "S") return "";
  const std::string& source = fields[kSourceField];
  const std::string& temp = fields[kTemporaryNameField];
  uint16_t n = 0;
  // The execute file of a remote execution: sent from D.{sys}{n} as itself.
  if (WriterJobNumber(temp, 'D', system, n) && source == temp) return temp;
  // A mail job: the data file D.{Site}{n} goes as D.{sys}{n}, its execute
  // file D.{Site}{n} as X.{sys}{n}.
  if (WriterJobNumber(temp, 'D', system, n) || WriterJobNumber(temp, 'X', system, n)) {
    std::string local = SpoolName('D', gState.config.site, n);
    if (source == local && IsValidSystemName(gState.config.site)) return local;
  }
  return "";
}

std::vector<std::string> SpoolNamesOfSendLines(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    std::vector<std::string> fields = LineFields(line);
    if (fields.empty() || fields[0] != "S") continue;
    for (size_t i : {kSourceField, kTemporaryNameField})
      if (i < fields.size() && IsSpoolFieldName(fields[i])) names.push_back(fields[i]);
  }
  return names;
}

bool SpoolFileNamedByOtherJob(const std::string& system, const std::string& fileName,
                              const std::string& spoolName) {
  const std::string place = SpoolFileLocation(spoolName, system);
  if (place.empty()) return false;
  std::vector<std::string> lines;
  for (const CommandFileInfo& file : ListCommandFiles(system)) {
    if (file.name == fileName || !ReadCommandFile(system, file.name, lines)) continue;
    for (const std::string& name : SpoolNamesOfSendLines(lines))
      if (SpoolFileLocation(name, system) == place) return true;
  }
  return false;
}

bool DeleteSpoolDataFile(const std::string& spoolName, const std::string& system) {
  if (spoolName.size() < 3 || spoolName[1] != '.') return false;
  char kind = spoolName[0];
  // Only data and execute files: a request never owns another job's command file.
  if (kind != 'D' && kind != 'd' && kind != 'X' && kind != 'x') return false;
  std::string path = SpoolFileLocation(spoolName, system);
  return !path.empty() && DosRemove(path);
}
