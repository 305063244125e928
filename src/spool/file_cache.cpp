/*
 * Keeps file lines in a map keyed by path; a lookup rereads the file unless its stat data still
 * match the stored stamp.
 */
#include "spool/file_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "spool/spool_text.h"

namespace {

struct Entry {
  bool statted = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  CachedFile file;
};

std::map<std::string, Entry> gFiles;

bool SameFile(const Entry& e, const struct stat& st) {
  // A failed open leaves statted false, so the next call tries the file again.
  return e.statted && e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size &&
         e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

// Map nodes stay put, so the reference survives lookups of other paths, but a reread of this path
// replaces its contents.
CachedFile& CachedFileAt(const std::string& dosPath) {
  Entry& e = gFiles[dosPath];
  struct stat st;
  std::string host = HostPath(dosPath);
  bool statted = !host.empty() && stat(host.c_str(), &st) == 0;
  if (statted && SameFile(e, st)) return e.file;

  // Clears aliasesBuilt along with the old lines, so LookupAlias rebuilds its map.
  e = Entry{};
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
