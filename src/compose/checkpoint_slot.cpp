// Which checkpoint file a composition owns.
//
// One user may run compositions in several sessions at once. Each running
// composition owns one checkpoint slot, compose.ckp, compose-2.ckp, ..., and
// holds an flock on the slot's lock file beside it (NAME.lock) from its start
// until it ends. The checkpoint itself is replaced by rename, so the lock
// cannot live on it. The kernel drops the lock when the process dies: a
// checkpoint whose lock is free belongs to no running composition and is the
// one to offer; a checkpoint whose lock is held is another session's live
// text, which is never offered, overwritten or removed from here. The lock
// files stay in place (removing one could let two sessions lock two
// different files of the same name).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/notice.h"

namespace {

// Sessions of one user composing at the same time; one more finds no slot
// and writes no checkpoint.
constexpr int kCheckpointSlots = 16;
constexpr mode_t kLockMode = 0600;

// The slot this program's composition holds.
struct HeldSlot {
  std::string dir;  // host directory of the slot, empty when none is held
  int slot = 0;
  int fd = -1;  // the lock file, locked
};
HeldSlot gSlot;

// A login name that can stand as one directory name.
bool UsableUserName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

std::string SlotPath(const std::string& dir, int slot) {
  if (slot <= 1) return dir + "/compose.ckp";
  return dir + "/compose-" + std::to_string(slot) + ".ckp";
}

// Takes the slot's lock without waiting; true when it is held now.
bool TakeSlotLock(const std::string& dir, int slot) {
  std::string lockPath = SlotPath(dir, slot) + ".lock";
  FdHolder fd(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kLockMode));
  if (fd.fd < 0) return false;
  struct stat st;
  if (fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int rc;
  do rc = flock(fd.fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) return false;  // a running composition owns it
  gSlot.dir = dir;
  gSlot.slot = slot;
  gSlot.fd = fd.release();
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string CheckpointDirectory() {
  if (!UsableUserName(gState.userName) || gState.paths.uDir.empty()) return "";
  return HostPath(gState.paths.uDir + "\\" + gState.userName);
}

std::string CheckpointPath() {
  std::string dir = CheckpointDirectory();
  if (dir.empty()) return "";
  if (gSlot.fd >= 0 && gSlot.dir == dir) return SlotPath(dir, gSlot.slot);
  return SlotPath(dir, 1);
}

std::string HeldCheckpointPath() {
  std::string dir = CheckpointDirectory();
  if (dir.empty() || gSlot.fd < 0 || gSlot.dir != dir) return "";
  return SlotPath(dir, gSlot.slot);
}

bool ClaimCheckpointSlot() {
  std::string dir = CheckpointDirectory();
  if (dir.empty()) return false;
  if (gSlot.fd >= 0 && gSlot.dir == dir) return true;
  ReleaseCheckpointSlot();
  if (!MakeCheckpointDirectory(dir)) return false;
  for (int slot = 1; slot <= kCheckpointSlots; ++slot) {
    if (TakeSlotLock(dir, slot)) return true;
  }
  MonoTrace("no free checkpoint slot in %s", dir.c_str());
  return false;
}

bool ClaimAbandonedCheckpoint(CheckpointData& data) {
  ReleaseCheckpointSlot();
  std::string dir = CheckpointDirectory();
  if (dir.empty()) return false;
  for (int slot = 1; slot <= kCheckpointSlots; ++slot) {
    std::string path = SlotPath(dir, slot);
    if (!IsRegularFile(path) || !TakeSlotLock(dir, slot)) continue;
    // Read under the lock: the session that left it may have just ended
    // and removed it.
    if (ReadCheckpointFile(path, data)) return true;
    ReleaseCheckpointSlot();
  }
  return false;
}

void ReleaseCheckpointSlot() {
  if (gSlot.fd >= 0) close(gSlot.fd);  // closing drops the lock
  gSlot = HeldSlot{};
}
