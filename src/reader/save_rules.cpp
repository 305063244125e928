// Where a saved message goes and in which format: the name typed, the
// user's own folder for a bare name, the ".ML" rules, and what the file at
// the path is before anything opens it.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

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

SaveFileLook ExamineSaveFile(const std::string& path) {
  SaveFileLook look;
  FdHolder fd;
  look.kind = ExamineFileKind(path, &fd);
  if (look.kind != FileKind::Plain) return look;
  // The first byte decides the format.
  char first = 0;
  ssize_t got = DosPread(fd.fd, &first, 1, 0);
  if (got < 0) {
    look.kind = FileKind::Inaccessible;
    return look;
  }
  look.mailboxFile = got == 1 && first == kCtrlA;
  return look;
}
