// Writing spool files under a temporary name, synced, then moved into place
// without ever replacing a file that stands there.
#include "spool/spool_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/dir_tree.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "support/notice.h"

namespace {

// Bytes gathered before they are handed to the file.
constexpr size_t kSpoolWriteChunk = 64 * 1024;

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Where the temporary files of a target in hostDir go: the system's
// directory above a kind directory ("C", "D", "X"), else hostDir itself.
std::string SystemDirectoryOf(const std::string& hostDir) {
  size_t up = hostDir.find_last_of('/');
  if (up == std::string::npos || up == 0 || up + 2 != hostDir.size()) return hostDir;
  // The host may spell the kind directory in either case.
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(hostDir[up + 1])));
  if (kind != 'C' && kind != 'D' && kind != 'X') return hostDir;
  return hostDir.substr(0, up);
}

std::string BaseNameOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

void FlushPending(SpoolFileWriter& writer) {
  writer.file.Write(writer.pending);
  writer.pending.clear();
}

}  // namespace

bool SyncSpoolDirectoryOf(const std::string& path) {
  if (DosSyncDirectoryOf(path)) return true;
  ErrorNotice("Cannot sync the spool directory of " + path + "\n" + std::strerror(errno));
  return false;
}

bool BeginSpoolFile(SpoolFileWriter& writer, const std::string& targetPath, SpoolCommit commit) {
  AbandonSpoolFile(writer);
  writer.targetPath = targetPath;
  writer.committed = false;
  writer.taken = false;
  if (targetPath.empty()) {
    errno = EINVAL;
    return false;
  }
  // The directory is mapped once; the file names inside it are the spool's
  // own, spelled exactly, so they need no case-blind search of a directory
  // that may hold thousands of jobs.
  std::string dir = DirectoryOf(targetPath);
  std::string hostDir = HostPath(dir.empty() ? std::string(".") : dir);
  if (hostDir.empty() || DeviceOf(targetPath) != DosDevice::None) {
    errno = ENOENT;
    return false;
  }
  // The temporary file lies in the system's directory, one above "C" or
  // "D", on the same file system. Its name starts with ".~" so that no
  // reader takes it for one of the hashed spool names; the system's
  // directory holds no other such names, so every stale one there goes.
  ReplaceOptions options;
  options.mode = commit == SpoolCommit::Replace ? ReplaceMode::Rename : ReplaceMode::LinkNew;
  options.temporaryDirectory = SystemDirectoryOf(hostDir);
  options.removeStaleOfAnyName = true;
  options.syncDirectory = false;
  return BeginReplace(writer.file, hostDir + "/" + BaseNameOf(targetPath), options);
}

void AppendSpoolFile(SpoolFileWriter& writer, std::string_view bytes) {
  if (writer.file.failed) return;
  if (writer.pending.size() + bytes.size() < kSpoolWriteChunk) {
    writer.pending.append(bytes);
    return;
  }
  // A large piece (a long body) goes to the file as it is, uncopied.
  FlushPending(writer);
  writer.file.Write(bytes);
}

bool CommitSpoolFile(SpoolFileWriter& writer) {
  writer.taken = false;
  if (writer.file.fd.fd < 0) return false;
  FlushPending(writer);
  ReplaceResult result = CommitReplace(writer.file);
  writer.taken = result == ReplaceResult::Taken;
  writer.committed = InPlace(result);
  return writer.committed;
}

bool WriteSpoolFile(const std::string& targetPath, std::string_view bytes, SpoolCommit commit,
                    bool* taken) {
  SpoolFileWriter writer;
  if (taken) *taken = false;
  if (!BeginSpoolFile(writer, targetPath, commit)) return false;
  AppendSpoolFile(writer, bytes);
  bool ok = CommitSpoolFile(writer);
  if (taken) *taken = writer.taken;
  return ok;
}

void AbandonSpoolFile(SpoolFileWriter& writer) {
  AbandonReplace(writer.file);
  writer.pending.clear();
}

bool FindSpoolPlace(const std::string& system, SpoolPlace& place) {
  place = SpoolPlace{};
  place.system = system;
  // Any spool name of the kind names its directory.
  const std::string command = SpoolFileLocation("C.x", system);
  const std::string data = SpoolFileLocation("D.x", system);
  if (command.empty() || data.empty()) return false;
  place.dosCommandDir = DirectoryOf(command);
  place.dosDataDir = DirectoryOf(data);
  place.dosSystemDir = DirectoryOf(place.dosCommandDir);
  for (const std::string* dir : {&place.dosCommandDir, &place.dosDataDir})
    if (!DosIsDirectory(*dir)) MakeDirectoryTree(*dir);
  place.hostCommandDir = HostPath(place.dosCommandDir);
  place.hostDataDir = HostPath(place.dosDataDir);
  place.hostSystemDir = HostPath(place.dosSystemDir);
  return !place.hostCommandDir.empty() && !place.hostDataDir.empty() &&
         !place.hostSystemDir.empty();
}

bool BeginBatchSpoolFile(SpoolFileWriter& writer, SpoolPlace& place, const std::string& hostDir,
                         const std::string& name) {
  AbandonSpoolFile(writer);
  writer.targetPath = hostDir + "/" + name;
  writer.committed = false;
  writer.taken = false;
  ReplaceOptions options;
  options.mode = ReplaceMode::LinkNew;
  options.temporaryDirectory = place.hostSystemDir;
  options.removeStaleOfAnyName = true;
  options.removeStale = !place.staleRemoved;
  options.syncDirectory = false;
  options.syncFile = false;
  if (!BeginReplace(writer.file, writer.targetPath, options)) return false;
  place.staleRemoved = true;
  return true;
}
