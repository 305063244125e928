// Listing the pending jobs: one pass over the C directories of the neighbour
// systems, every command file with its lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <unordered_map>

#include "jobs/jobs.h"
#include "jobs/pending_files_internal.h"
#include "jobs/request_fields.h"
#include "platform/dos_path.h"
#include "spool/spool.h"

namespace {

constexpr const char* kSystemPrefix = "System:  ";
constexpr const char* kCommandFilePrefix = "C. File:  ";
constexpr const char* kUnnamedFilePrefix = "D. File:  ";
constexpr const char* kUnnamedFileNote = "  named by no job";
// The hashed names are 12 characters; the age and size follow in columns.
constexpr size_t kCommandFileNameWidth = 12;
constexpr int kAgeWidth = 7;

// The sizes of a system's data files by DOS name, read once per system.
using DataSizes = std::unordered_map<std::string, long long>;

// The size of the file one send line sends: a spool data file by its spool
// name, or the local file of a request that sends a file from where it lies.
long long SentFileSize(const std::string& line, const std::string& system, const DataSizes& sizes) {
  std::vector<std::string> fields = RequestFields(line);
  if (fields.size() < 2 || fields[0] != "S") return 0;
  const std::string& from = fields[1];
  if (fields.size() >= 6 && fields[5] == "D.0") return std::max(0LL, DosFileSize(from));
  if (!IsSpoolName(from)) return 0;
  if (from[0] == 'D' || from[0] == 'd') {
    auto it = sizes.find(SpoolFileName(from));
    return it == sizes.end() ? 0 : it->second;
  }
  std::string path = SpoolFileLocation(from, system);
  return path.empty() ? 0 : std::max(0LL, DosFileSize(path));
}

// "C. File:  name" or "D. File:  name", then the file's age and a size in
// columns.
std::string FileText(const char* prefix, const CommandFileInfo& file, long long bytes, time_t now) {
  std::string text = prefix + file.name;
  size_t nameEnd = std::string(kCommandFilePrefix).size() + kCommandFileNameWidth;
  if (text.size() < nameEnd) text.resize(nameEnd, ' ');
  char tail[64];
  snprintf(tail, sizeof tail, "  %*s  %lld bytes", kAgeWidth,
           FormatJobAge(now - file.mtime).c_str(), bytes);
  return text + tail;
}

}  // namespace

std::string LowerName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return lower;
}

std::string DataFileDosPath(const std::string& system, const std::string& name) {
  const std::string dir = SystemKindDirectory(system, 'D');
  return dir.empty() ? "" : dir + "\\" + name;
}

void AddNamedDataFiles(const std::vector<std::string>& lines,
                       std::unordered_set<std::string>& named) {
  for (const std::string& name : SpoolNamesOfSendLines(lines))
    if (name[0] == 'D' || name[0] == 'd') named.insert(LowerName(SpoolFileName(name)));
}

bool CommandDirectoryReadable(const std::string& system) {
  const std::string dir = SystemKindDirectory(system, 'C');
  if (dir.empty()) return false;  // no name of a system: nothing of it can be read
  const std::string host = HostPath(dir);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0) return errno == ENOENT;
  return access(host.c_str(), R_OK | X_OK) == 0;
}

bool NamedDataFiles(const std::string& system, std::unordered_set<std::string>& named) {
  named.clear();
  if (!CommandDirectoryReadable(system)) return false;
  std::vector<std::string> lines;
  for (const CommandFileInfo& file : ListCommandFiles(system)) {
    if (!ReadCommandFile(system, file.name, lines)) return false;
    AddNamedDataFiles(lines, named);
  }
  return true;
}

int BrowserLineColumn(BrowserLineKind kind) {
  switch (kind) {
    case BrowserLineKind::System:
      return kSystemColumn;
    case BrowserLineKind::CommandFile:
    case BrowserLineKind::UnnamedFile:
      return kCommandFileColumn;
    case BrowserLineKind::Request:
      break;
  }
  return kRequestColumn;
}

std::string FormatJobAge(long long seconds) {
  if (seconds < 0) seconds = 0;
  long long minutes = seconds / 60, hours = minutes / 60, days = hours / 24;
  char text[48];
  if (hours == 0)
    snprintf(text, sizeof text, "%lldm", minutes);
  else if (days == 0)
    snprintf(text, sizeof text, "%lldh%02lldm", hours, minutes % 60);
  else
    snprintf(text, sizeof text, "%lldd%02lldh", days, hours % 24);
  return text;
}

size_t ListPendingJobs(const std::vector<std::string>& neighbours, bool show, PendingJobList& list,
                       time_t now) {
  list.lines.clear();
  size_t count = 0;
  for (const std::string& system : neighbours) {
    std::vector<CommandFileInfo> files = ListCommandFiles(system);
    // Every command file is read once: its lines are listed, and the data
    // files they name are no unnamed files.
    std::vector<std::vector<std::string>> lines(files.size());
    std::unordered_set<std::string> named;
    bool allRead = CommandDirectoryReadable(system);
    for (size_t i = 0; i < files.size(); ++i) {
      // A file that cannot be read is shown without lines under it.
      allRead = ReadCommandFile(system, files[i].name, lines[i]) && allRead;
      AddNamedDataFiles(lines[i], named);
    }
    std::vector<CommandFileInfo> data = ListDataFiles(system);
    std::vector<CommandFileInfo> unnamed;
    for (const CommandFileInfo& f : data)
      if (allRead && !named.count(LowerName(f.name)) && now - f.mtime >= kUnnamedFileMinAge)
        unnamed.push_back(f);
    if (files.empty() && unnamed.empty()) continue;
    ++count;
    DataSizes sizes;
    if (show) {
      list.lines.push_back({BrowserLineKind::System, kSystemPrefix + system, system, ""});
      for (const CommandFileInfo& f : data) sizes[f.name] = f.size;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      const CommandFileInfo& file = files[i];
      count += 1 + lines[i].size();
      if (!show) continue;
      long long bytes = 0;
      for (const std::string& line : lines[i]) bytes += SentFileSize(line, system, sizes);
      list.lines.push_back({BrowserLineKind::CommandFile,
                            FileText(kCommandFilePrefix, file, bytes, now), system, file.name});
      for (std::string& line : lines[i])
        list.lines.push_back({BrowserLineKind::Request, std::move(line), system, file.name});
    }
    count += unnamed.size();
    if (!show) continue;
    for (const CommandFileInfo& f : unnamed)
      list.lines.push_back({BrowserLineKind::UnnamedFile,
                            FileText(kUnnamedFilePrefix, f, f.size, now) + kUnnamedFileNote, system,
                            f.name, f.size, f.mtime});
  }
  return count;
}
