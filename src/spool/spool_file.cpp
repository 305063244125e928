// Writing spool files under a temporary name, synced, then renamed into place.
#include "spool/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_path.h"

namespace {

// Bytes gathered before they are handed to the file.
constexpr size_t kSpoolWriteChunk = 64 * 1024;
// Attempts at a fresh temporary name before giving up.
constexpr int kTempNameTries = 100;

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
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
  // The temporary name starts with ".~" so that no reader takes it for one of
  // the hashed spool names.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
    char suffix[48];
    snprintf(suffix, sizeof suffix, ".%ld.%u", long(getpid()), ++serial);
    std::string candidate = hostDir + "/.~" + base + suffix;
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

bool CommitSpoolFile(SpoolFileWriter& writer) {
  if (writer.fd.fd < 0) return false;
  bool ok = FlushPending(writer) && DosSync(writer.fd.fd);
  int fd = writer.fd.release();
  if (close(fd) != 0) ok = false;
  // A file written anew over an existing one keeps that file's mode.
  struct stat old;
  if (ok && stat(writer.hostTarget.c_str(), &old) == 0 &&
      chmod(writer.tempPath.c_str(), old.st_mode & 07777) != 0)
    ok = false;
  if (ok && rename(writer.tempPath.c_str(), writer.hostTarget.c_str()) != 0) ok = false;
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

bool WriteSpoolFile(const std::string& targetPath, std::string_view bytes) {
  SpoolFileWriter writer;
  if (!BeginSpoolFile(writer, targetPath)) return false;
  AppendSpoolFile(writer, bytes);
  return CommitSpoolFile(writer);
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
