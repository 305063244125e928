// The lock that keeps the job windows of several sessions from changing one
// system's jobs at the same moment.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "jobs/pending_files_internal.h"
#include "platform/dos_path.h"
#include "spool/spool.h"

namespace {

constexpr int kRetryMs = 10;

}  // namespace

SystemJobsLock::SystemJobsLock(const std::string& system) {
  const std::string dir = SystemKindDirectory(system, 'C');
  const std::string host = dir.empty() ? "" : HostPath(dir);
  if (host.empty()) return;
  directory = FdHolder(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) return;
  for (int waited = 0;; waited += kRetryMs) {
    if (flock(directory.fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here: go on unlocked
    if (waited >= kSystemJobsLockWaitMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
  busy = true;
}
