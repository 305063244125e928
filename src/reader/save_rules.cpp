// Where a saved message goes and in which format: the name typed, the
// user's own folder for a bare name, the ".ML" rules, and what the file at
// the path is before anything opens it.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "reader/message_output.h"

namespace {

constexpr const char* kMailboxExtension = ".ML";
constexpr char kCtrlA = 0x01;

size_t FileNameStart(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? 0 : cut + 1;
}

bool NameHoldsMailboxExtension(const std::string& path) {
  std::string name = path.substr(FileNameStart(path));
  for (size_t i = 0; i + 3 <= name.size(); ++i)
    if (strncasecmp(name.c_str() + i, kMailboxExtension, 3) == 0) return true;
  return false;
}

// Something is there (a file, a directory, a link that leads nowhere).
bool SomethingAt(const std::string& path) {
  std::string host = HostPath(path);
  struct stat st;
  return !host.empty() && lstat(host.c_str(), &st) == 0;
}

SaveFileKind KindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return SaveFileKind::Directory;
  if (S_ISFIFO(mode)) return SaveFileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return SaveFileKind::Device;
  return SaveFileKind::OtherKind;
}

}  // namespace

std::string SavePathFor(const std::string& typed) {
  std::string path = typed;
  if (typed.find_first_of("\\/") == std::string::npos) {
    std::string dir = gState.paths.uDir;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    if (!gState.userName.empty()) dir += gState.userName + '\\';
    path = dir + typed;
  }
  // The rule looks at the file name, not at the directories above it: a
  // '.' in a directory name must not turn it off.
  if (path.find('.', FileNameStart(path)) == std::string::npos && !SomethingAt(path) &&
      SomethingAt(path + kMailboxExtension))
    path += kMailboxExtension;
  return path;
}

std::string WithMailboxExtension(const std::string& path) {
  return NameHoldsMailboxExtension(path) ? path : path + kMailboxExtension;
}

SaveFileKind ExamineSaveFile(const std::string& path) {
  if (DeviceOf(path) != DosDevice::None) return SaveFileKind::Device;
  std::string host = HostPath(path);
  // A drive that does not exist: nothing is there, and the append says why
  // it cannot make the file.
  if (host.empty()) return SaveFileKind::Missing;
  struct stat st;
  if (lstat(host.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? SaveFileKind::Missing : SaveFileKind::Inaccessible;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (stat(host.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
      return KindOfMode(target.st_mode);
    return SaveFileKind::Link;
  }
  if (!S_ISREG(st.st_mode)) return KindOfMode(st.st_mode);
  // The first byte decides the format. Opened without waiting and checked
  // again once open: what was a plain file a moment ago may have been
  // replaced by a FIFO, whose read would wait for a writer for ever.
  FdHolder fd(open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.fd < 0) return errno == ELOOP ? SaveFileKind::Link : SaveFileKind::Inaccessible;
  if (fstat(fd.fd, &st) != 0) return SaveFileKind::Inaccessible;
  if (!S_ISREG(st.st_mode)) return KindOfMode(st.st_mode);
  char first = 0;
  ssize_t got = DosPread(fd.fd, &first, 1, 0);
  if (got < 0) return SaveFileKind::Inaccessible;
  return got == 1 && first == kCtrlA ? SaveFileKind::MailboxFile : SaveFileKind::TextFile;
}
