// Opening a file for appending: creates the directories on the way, and cuts
// off an end-of-file mark (Ctrl-Z) or NUL padding that DOS programs left in
// the last 128 bytes, so new text follows the old text directly.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"

namespace {
constexpr off_t kTailScan = 128;
constexpr char kCtrlZ = 0x1A;

// Opens the file for reading and writing without following a symlink, and
// only when it is a regular file with one name: a link planted in a shared
// directory must not steer the text into another file. -1 with errno.
int OpenPlainFile(const std::string& path) {
  FdHolder h(DosOpenFd(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC));
  if (h.fd < 0 || !IsLoneRegularFile(h.fd)) return -1;
  return h.release();
}

}  // namespace

uint64_t LengthWithoutEndPadding(int fd, uint64_t size) {
  if (size <= static_cast<uint64_t>(kTailScan)) return size;
  char tail[kTailScan];
  if (pread(fd, tail, kTailScan, static_cast<off_t>(size) - kTailScan) != kTailScan) return size;
  // Only the mark and padding at the very end go: a NUL or Ctrl-Z inside the
  // last message kept (binary junk in mail) is followed by text of that
  // message, which must not be cut off with it.
  off_t keep = kTailScan;
  while (keep > 0 && (tail[keep - 1] == 0 || tail[keep - 1] == kCtrlZ)) --keep;
  return size - static_cast<uint64_t>(kTailScan - keep);
}

FILE* OpenAppend(const std::string& path) {
  FdHolder h(OpenPlainFile(path));
  if (h.fd < 0 && errno == ENOENT) {
    // Names from the configuration may be written with '/' as well.
    size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) MakeDirectoryTree(path.substr(0, cut));
    h = FdHolder(OpenPlainFile(path));
  }
  if (h.fd < 0) {
    FileErrorNotice(path);
    return nullptr;
  }

  {
    off_t size = lseek(h.fd, 0, SEEK_END);
    uint64_t keep = size < 0 ? 0 : LengthWithoutEndPadding(h.fd, static_cast<uint64_t>(size));
    if (size >= 0 && keep < static_cast<uint64_t>(size) &&
        ftruncate(h.fd, static_cast<off_t>(keep)) != 0) {
      // The old end stays; the new text follows it all the same.
    }
  }
  int flags = fcntl(h.fd, F_GETFL);
  if (flags < 0 || fcntl(h.fd, F_SETFL, flags | O_APPEND) != 0) {
    FileErrorNotice(path);
    return nullptr;
  }
  FILE* f = DosStreamFromFd(h.release(), "a+");
  if (!f) FileErrorNotice(path);
  return f;
}
