// The read side of the spool tree: the command files waiting for each
// system, their lines, and deleting a command file or a data file a request
// names.
#include <cstdio>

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
  if (!IsValidSystemName(system)) return files;
  std::string pattern = SystemSpoolDirectory(system) + "\\" + kind + "\\*.*";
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

bool DeleteSpoolDataFile(const std::string& spoolName, const std::string& system) {
  if (spoolName.size() < 3 || spoolName[1] != '.') return false;
  char kind = spoolName[0];
  // Only data and execute files: a request never owns another job's command file.
  if (kind != 'D' && kind != 'd' && kind != 'X' && kind != 'x') return false;
  std::string path = SpoolFileLocation(spoolName, system);
  return !path.empty() && DosRemove(path);
}
