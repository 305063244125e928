#include "platform/dir_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "platform/dos_file.h"
#include "platform/dos_path.h"

bool DosSyncDirectoryOf(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty()) return true;  // a drive that does not exist
  if (!PassDirectorySyncFault()) return false;
  size_t slash = host.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  FdHolder fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.fd >= 0 && fsync(fd.fd) == 0;
}

bool SyncFileSystemsOf(const std::vector<std::string>& hostDirs) {
  std::set<dev_t> synced;
  for (const std::string& dir : hostDirs) {
    FdHolder fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    if (fd.fd < 0 || fstat(fd.fd, &st) != 0) return false;
    if (!synced.insert(st.st_dev).second) continue;
    if (!DosSyncFileSystem(fd.fd)) return false;
  }
  return true;
}
