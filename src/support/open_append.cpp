// Opening a file for appending: creates the directories on the way, and cuts
// off an end-of-file mark (Ctrl-Z) or NUL padding that DOS programs left in
// the last 128 bytes, so new text follows the old text directly.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/directory_chain.h"
#include "support/notice.h"

namespace {
constexpr off_t kTailScan = 128;
constexpr char kCtrlZ = 0x1A;
}  // namespace

FILE* OpenAppend(const std::string& path) {
  int fd = DosOpenFd(path, O_RDWR | O_CREAT, 0666);
  if (fd < 0 && errno == ENOENT) {
    // Names from the configuration may be written with '/' as well.
    size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) MakeDirectoryChain(path.substr(0, cut));
    if (errno == EEXIST)
      fd = DosOpenFd(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    else
      fd = DosOpenFd(path, O_RDWR | O_CREAT, 0666);
  }
  if (fd < 0) {
    FileErrorNotice(path);
    return nullptr;
  }
  close(fd);

  {
    FdHolder h(DosOpenFd(path, O_RDWR));
    if (h.fd >= 0) {
      off_t size = lseek(h.fd, 0, SEEK_END);
      if (size > kTailScan) {
        char tail[kTailScan];
        if (pread(h.fd, tail, kTailScan, size - kTailScan) == kTailScan) {
          for (off_t i = 0; i < kTailScan; ++i) {
            if (tail[i] == 0 || tail[i] == kCtrlZ) {
              if (ftruncate(h.fd, size - kTailScan + i) != 0) break;
              break;
            }
          }
        }
      }
    }
  }
  FILE* f = DosOpen(path, "a+");
  if (!f) FileErrorNotice(path);
  return f;
}
