// The lock that keeps the job windows of several sessions from changing one
// system's jobs at the same moment.
#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "config/session.h"
#include "jobs/pending_files_internal.h"
#include "platform/dos_path.h"

namespace {

constexpr int kRetryMs = 10;

}  // namespace

SystemJobsLock::SystemJobsLock(const std::string& system) {
  std::string host = HostPath(gState.paths.spool + "\\" + system + "\\C");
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
