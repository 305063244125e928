// Listing the pending jobs: one pass over the C directories of the neighbour
// systems, every command file with its lines.
#include <cstdio>
#include <unordered_map>

#include "jobs/jobs.h"
#include "jobs/request_fields.h"
#include "platform/dos_path.h"
#include "spool/spool.h"

namespace {

constexpr const char* kSystemPrefix = "System:  ";
constexpr const char* kCommandFilePrefix = "C. File:  ";
// The hashed names are 12 characters; the age and size follow in columns.
constexpr size_t kCommandFileNameWidth = 12;
constexpr int kAgeWidth = 7;

// The sizes of a system's data files by DOS name, read once per system.
using DataSizes = std::unordered_map<std::string, long long>;

DataSizes ReadDataSizes(const std::string& system) {
  DataSizes sizes;
  for (const CommandFileInfo& f : ListDataFiles(system)) sizes[f.name] = f.size;
  return sizes;
}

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

std::string CommandFileText(const CommandFileInfo& file, long long bytes, time_t now) {
  std::string text = kCommandFilePrefix + file.name;
  size_t nameEnd = std::string(kCommandFilePrefix).size() + kCommandFileNameWidth;
  if (text.size() < nameEnd) text.resize(nameEnd, ' ');
  char tail[64];
  snprintf(tail, sizeof tail, "  %*s  %lld bytes", kAgeWidth,
           FormatJobAge(now - file.mtime).c_str(), bytes);
  return text + tail;
}

}  // namespace

int BrowserLineColumn(BrowserLineKind kind) {
  switch (kind) {
    case BrowserLineKind::System:
      return kSystemColumn;
    case BrowserLineKind::CommandFile:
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
  list.width = 0;
  size_t count = 0;
  size_t longest = 0;
  std::vector<std::string> lines;
  for (const std::string& system : neighbours) {
    std::vector<CommandFileInfo> files = ListCommandFiles(system);
    if (files.empty()) continue;
    ++count;
    DataSizes sizes;
    if (show) {
      list.lines.push_back({BrowserLineKind::System, kSystemPrefix + system, system, ""});
      sizes = ReadDataSizes(system);
    }
    for (const CommandFileInfo& file : files) {
      ++count;
      // A file that cannot be read is shown without lines under it.
      ReadCommandFile(system, file.name, lines);
      count += lines.size();
      for (const std::string& line : lines) longest = std::max(longest, line.size() + 1);
      if (!show) continue;
      long long bytes = 0;
      for (const std::string& line : lines) bytes += SentFileSize(line, system, sizes);
      list.lines.push_back(
          {BrowserLineKind::CommandFile, CommandFileText(file, bytes, now), system, file.name});
      for (std::string& line : lines)
        list.lines.push_back({BrowserLineKind::Request, std::move(line), system, file.name});
    }
  }
  list.width = longest + 2;
  return count;
}
