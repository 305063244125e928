/*
 * Flushes directories or whole file systems to disk, reporting failure through false and errno.
 * The overload with a callback runs the plain one on a second thread and polls it, so the callback
 * stays on the caller's thread.
 */
#include "platform/dir_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <set>
#include <system_error>

#include "platform/dos_file.h"
#include "platform/dos_path.h"

bool DosSyncDirectoryOf(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty()) return true;  // a drive that does not exist
  if (!PassDirectorySyncFault()) return false;
  size_t slash = host.find_last_of('/');
  // "/a/b" gives "/a", "/a" gives "/" (cutting at 0 would leave an empty name), and "a" gives ".".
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
    // A device already in the set was synced for an earlier directory, since a failed sync returns
    // at once.
    if (!synced.insert(st.st_dev).second) continue;
    if (!DosSyncFileSystem(fd.fd)) return false;
  }
  return true;
}

bool SyncFileSystemsOf(const std::vector<std::string>& hostDirs,
                       const std::function<void()>& whileWaiting) {
  if (!whileWaiting) return SyncFileSystemsOf(hostDirs);
  struct Outcome {
    bool ok = false;
    int error = 0;
  };
  std::future<Outcome> sync;
  try {
    sync = std::async(std::launch::async, [&hostDirs] {
      Outcome o;
      o.ok = SyncFileSystemsOf(hostDirs);
      // errno is separate in each thread, so the worker's value travels back in the Outcome and is
      // set again for the caller.
      o.error = errno;
      return o;
    });
  } catch (const std::system_error&) {
    // No thread to be had: the sync is made here, without the calls.
    return SyncFileSystemsOf(hostDirs);
  }
  while (sync.wait_for(std::chrono::milliseconds(kSyncPollMs)) != std::future_status::ready)
    whileWaiting();
  Outcome o = sync.get();
  errno = o.error;
  return o.ok;
}
