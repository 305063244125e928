/*
 * Narrows down what a path names in steps, from DOS device names to lstat on the host path to
 * fstat on an opened descriptor, so that Plain describes the file held open and not just its name.
 */
#include "platform/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"

namespace {

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Plain;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISFIFO(mode)) return FileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  return FileKind::OtherKind;
}

}  // namespace

FileKind ExamineFileKind(const std::string& dosPath, FdHolder* opened) {
  // Asked before mapping, since a printer maps to "" and would otherwise pass for Missing.
  if (DeviceOf(dosPath) != DosDevice::None) return FileKind::Device;
  // An ambiguous path also maps to "" and so counts as Missing.
  std::string host = HostPath(dosPath);
  // A drive that does not exist: nothing is there.
  if (host.empty()) return FileKind::Missing;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Inaccessible;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    // A dangling link fails stat and stays Link; one to /dev/zero gives Device.
    if (stat(host.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
      return KindOfMode(target.st_mode);
    return FileKind::Link;
  }
  if (!S_ISREG(st.st_mode)) return KindOfMode(st.st_mode);
  // If the name was swapped since lstat, O_NONBLOCK keeps a FIFO from blocking here and O_NOFOLLOW
  // turns a link into ELOOP.
  FdHolder fd(open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.fd < 0) return errno == ELOOP ? FileKind::Link : FileKind::Inaccessible;
  if (fstat(fd.fd, &st) != 0) return FileKind::Inaccessible;
  if (!S_ISREG(st.st_mode)) return KindOfMode(st.st_mode);
  // For any other kind, opened is left untouched.
  if (opened) *opened = std::move(fd);
  return FileKind::Plain;
}

const char* FileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::Directory:
      return "is a directory";
    case FileKind::Pipe:
      return "is a named pipe";
    case FileKind::Device:
      return "is a device";
    case FileKind::Link:
      return "is a symbolic link";
    case FileKind::OtherKind:
      return "is not a plain file";
    case FileKind::Missing:
    case FileKind::Plain:
    case FileKind::Inaccessible:
      break;
  }
  return "";
}
