#include "spool/file_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool.h"
#include "spool/spool_text.h"

namespace {

struct Entry {
  unsigned round = 0;  // the round in which it was last looked at
  bool statted = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  CachedFile file;
};

std::map<std::string, Entry> gFiles;
int gRoundDepth = 0;
unsigned gRound = 0;  // the number of the running round (when gRoundDepth > 0)

bool SameFile(const Entry& e, const struct stat& st) {
  // A failed open leaves statted false, so the next call tries the file again.
  return e.statted && e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size &&
         e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

RoutingFilesRound::RoutingFilesRound() {
  if (gRoundDepth++ == 0) ++gRound;
}

RoutingFilesRound::~RoutingFilesRound() {
  --gRoundDepth;
}

CachedFile& CachedFileAt(const std::string& dosPath) {
  Entry& e = gFiles[dosPath];
  if (gRoundDepth > 0 && e.round == gRound) return e.file;
  struct stat st;
  std::string host = HostPath(dosPath);
  bool statted = !host.empty() && stat(host.c_str(), &st) == 0;
  if (statted && SameFile(e, st)) {
    e.round = gRoundDepth > 0 ? gRound : 0;
    return e.file;
  }

  e = Entry{};
  e.round = gRoundDepth > 0 ? gRound : 0;
  FilePtr in = DosOpenPtr(dosPath, "r");
  if (!in) {
    e.file.openError = errno;
    return e.file;
  }
  // Taken before the read: a change while it reads makes the next call read
  // the file again.
  if (statted) {
    e.statted = true;
    e.dev = st.st_dev;
    e.ino = st.st_ino;
    e.size = st.st_size;
    e.mtime = st.st_mtim;
  }
  e.file.opened = true;
  std::string piece;
  while (ReadLinePiece(in.get(), piece)) e.file.lines.push_back(piece);
  return e.file;
}
