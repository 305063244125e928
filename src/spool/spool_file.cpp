// Writing spool files under a temporary name, synced, then moved into place
// without ever replacing a file that stands there.
#include "spool/spool_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos_path.h"
#include "support/notice.h"

namespace {

// Bytes gathered before they are handed to the file.
constexpr size_t kSpoolWriteChunk = 64 * 1024;
// Attempts at a fresh temporary name before giving up.
constexpr int kTempNameTries = 100;
bool gLinksUnavailable = false;

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// The process id in a temporary name ".~{base}.{pid}.{serial}", or 0.
pid_t WriterOf(const std::string& name) {
  size_t serialDot = name.rfind('.');
  if (serialDot == std::string::npos || serialDot == 0) return 0;
  size_t pidDot = name.rfind('.', serialDot - 1);
  if (pidDot == std::string::npos) return 0;
  std::string digits = name.substr(pidDot + 1, serialDot - pidDot - 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// Removes the temporary files that writers killed before their commit left
// in a system's spool directory. A file whose writer still runs is its own.
void RemoveStaleTemporaryFiles(const std::string& hostDir) {
  DIR* dir = opendir(hostDir.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.rfind(kSpoolTempPrefix, 0) != 0) continue;
    pid_t writer = WriterOf(name);
    if (writer <= 0 || writer == getpid()) continue;
    if (kill(writer, 0) == 0 || errno == EPERM) continue;
    stale.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : stale) unlink((hostDir + "/" + name).c_str());
}

// Moves the complete temporary file to the target name only while that
// name is free. False with errno EEXIST when it is taken.
bool LinkIntoPlace(const std::string& temp, const std::string& target) {
  if (!gLinksUnavailable && link(temp.c_str(), target.c_str()) == 0) {
    // The job is in place; a temporary name that stays is removed later.
    unlink(temp.c_str());
    return true;
  }
  if (!gLinksUnavailable && errno == EEXIST) return false;
  // No hard links here (or not across these names): the target is created
  // exclusively and the bytes copied into it.
  FdHolder in(open(temp.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.fd < 0) return false;
  FdHolder out(open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreatedFileMode));
  if (out.fd < 0) return false;
  char block[kSpoolWriteChunk];
  bool ok = true;
  for (;;) {
    ssize_t got = read(in.fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!DosWriteAll(out.fd, block, static_cast<size_t>(got))) {
      ok = false;
      break;
    }
  }
  if (ok) ok = DosSync(out.fd);
  if (close(out.release()) != 0) ok = false;
  if (!ok) {
    int saved = errno;
    unlink(target.c_str());
    errno = saved;
    return false;
  }
  unlink(temp.c_str());
  return true;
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

bool FlushPending(SpoolFileWriter& writer) {
  if (writer.failed) return false;
  if (writer.pending.empty()) return true;
  if (!DosWriteAll(writer.fd.fd, writer.pending.data(), writer.pending.size())) {
    writer.failed = true;
    return false;
  }
  writer.pending.clear();
  return true;
}

}  // namespace

bool SyncSpoolDirectoryOf(const std::string& path) {
  if (DosSyncDirectoryOf(path)) return true;
  ErrorNotice("Cannot sync the spool directory of " + path + "\n" + std::strerror(errno));
  return false;
}

void SetSpoolLinksUnavailable(bool unavailable) {
  gLinksUnavailable = unavailable;
}

SpoolFileWriter::~SpoolFileWriter() {
  AbandonSpoolFile(*this);
}

bool BeginSpoolFile(SpoolFileWriter& writer, const std::string& targetPath) {
  AbandonSpoolFile(writer);
  writer.targetPath = targetPath;
  writer.failed = false;
  writer.committed = false;
  writer.pending.clear();
  writer.hostTarget.clear();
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
  std::string base = BaseNameOf(targetPath);
  writer.hostTarget = hostDir + "/" + base;
  // The temporary file lies in the system's directory, one above "C" or
  // "D", on the same file system. Its name starts with ".~" so that no
  // reader takes it for one of the hashed spool names.
  std::string tempDir = SystemDirectoryOf(hostDir);
  RemoveStaleTemporaryFiles(tempDir);
  static unsigned serial = 0;
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%ld.%u", long(getpid()), ++serial);
    std::string candidate = tempDir + "/" + kSpoolTempPrefix + base + suffix;
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kCreatedFileMode);
    if (fd >= 0) {
      writer.fd = FdHolder(fd);
      writer.tempPath = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

void AppendSpoolFile(SpoolFileWriter& writer, std::string_view bytes) {
  if (writer.failed) return;
  writer.pending.append(bytes);
  if (writer.pending.size() >= kSpoolWriteChunk) FlushPending(writer);
}

bool CommitSpoolFile(SpoolFileWriter& writer, SpoolCommit commit) {
  writer.taken = false;
  if (writer.fd.fd < 0) return false;
  bool ok = FlushPending(writer) && DosSync(writer.fd.fd);
  int fd = writer.fd.release();
  if (close(fd) != 0) ok = false;
  if (commit == SpoolCommit::Replace) {
    // A file written anew over an existing one keeps that file's mode.
    struct stat old;
    if (ok && stat(writer.hostTarget.c_str(), &old) == 0 &&
        chmod(writer.tempPath.c_str(), old.st_mode & 07777) != 0)
      ok = false;
    if (ok && rename(writer.tempPath.c_str(), writer.hostTarget.c_str()) != 0) ok = false;
  } else if (ok && !LinkIntoPlace(writer.tempPath, writer.hostTarget)) {
    writer.taken = errno == EEXIST;
    ok = false;
  }
  if (!ok) {
    int saved = errno;
    unlink(writer.tempPath.c_str());
    writer.tempPath.clear();
    errno = saved;
    return false;
  }
  writer.tempPath.clear();
  writer.committed = true;
  return true;
}

bool WriteSpoolFile(const std::string& targetPath, std::string_view bytes, SpoolCommit commit,
                    bool* taken) {
  SpoolFileWriter writer;
  if (taken) *taken = false;
  if (!BeginSpoolFile(writer, targetPath)) return false;
  AppendSpoolFile(writer, bytes);
  bool ok = CommitSpoolFile(writer, commit);
  if (taken) *taken = writer.taken;
  return ok;
}

void AbandonSpoolFile(SpoolFileWriter& writer) {
  if (writer.fd.fd >= 0) close(writer.fd.release());
  if (!writer.tempPath.empty()) {
    int saved = errno;
    unlink(writer.tempPath.c_str());
    errno = saved;
    writer.tempPath.clear();
  }
  writer.pending.clear();
}
