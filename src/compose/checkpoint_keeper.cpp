// Keeping the checkpoint up to date while the editor runs.
//
// The editor's thread only copies the text (its snapshot) and hands the
// bytes to a writer thread, which replaces the file; so a checkpoint costs
// the editor the time of one copy of the text, whatever the disk does.
// SIGHUP and SIGTERM only set a flag in their handler; the kit's wait hook,
// which runs at least every quarter second while the program waits for
// input, writes the checkpoint on the editor's thread (where the text is in
// a consistent state) and then lets the signal end the program.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "platform/termination.h"
#include "support/notice.h"

namespace {

// Writes are spaced at least this far apart while the user types; with the
// wait hook's period this keeps every change in a checkpoint well within
// kCheckpointMaxAgeMs.
constexpr uint32_t kWriteIntervalMs = 10000;
static_assert(kWriteIntervalMs + kWaitHookPeriodMs < kCheckpointMaxAgeMs);

volatile sig_atomic_t gPendingSignal = 0;

extern "C" void NoteTerminatingSignal(int sig) {
  gPendingSignal = sig;
}

struct Keeper {
  bool active = false;
  std::function<std::string()> snapshot;
  bool dirty = false;
  bool wroteOnce = false;
  uint32_t lastWriteMs = 0;
  std::string path;
  std::thread writer;
  std::atomic<bool> writing{false};
  std::function<void()> previousWaitHook;
  struct sigaction oldHup {};
  struct sigaction oldTerm {};
};

Keeper gKeeper;
std::atomic<unsigned> gWrites{0};
std::function<void(int)> gSignalExit;

void JoinWriter() {
  if (gKeeper.writer.joinable()) gKeeper.writer.join();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  if (ReplaceFileSafely(path, bytes)) {
    ++gWrites;
  } else {
    // The last good checkpoint stays; the next change tries again.
    MonoTrace("checkpoint not written: %s", path.c_str());
  }
}

void StartWrite(uint32_t nowMs, bool wait) {
  if (gKeeper.path.empty() || !gKeeper.snapshot) return;
  if (gKeeper.writing && !wait) return;  // still busy: stay dirty, try on the next tick
  JoinWriter();
  std::string bytes =
      EncodeCheckpoint(CheckpointData{gOutgoingHeader, gKeeper.snapshot ? gKeeper.snapshot() : ""});
  gKeeper.dirty = false;
  gKeeper.wroteOnce = true;
  gKeeper.lastWriteMs = nowMs;
  if (wait) {
    WriteBytes(gKeeper.path, bytes);
    return;
  }
  gKeeper.writing = true;
  gKeeper.writer = std::thread([path = gKeeper.path, bytes = std::move(bytes)] {
    WriteBytes(path, bytes);
    gKeeper.writing = false;
  });
}

void WaitHook() {
  if (HandlePendingCheckpointSignal()) return;
  CheckpointTick(ScreenNow());
  if (gKeeper.previousWaitHook) gKeeper.previousWaitHook();
}

void InstallSignal(int sig, struct sigaction& old) {
  struct sigaction sa {};
  sa.sa_handler = NoteTerminatingSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the wait for input returns at once
  sigaction(sig, &sa, &old);
}

}  // namespace

void BeginCheckpoints(std::function<std::string()> snapshot) {
  EndCheckpoints(true);
  gKeeper.active = true;
  gKeeper.snapshot = std::move(snapshot);
  gKeeper.dirty = false;
  gKeeper.wroteOnce = false;
  gKeeper.lastWriteMs = ScreenStarted() ? ScreenNow() : 0;
  gKeeper.path = CheckpointPath();
  gPendingSignal = 0;
  InstallSignal(SIGHUP, gKeeper.oldHup);
  InstallSignal(SIGTERM, gKeeper.oldTerm);
  gKeeper.previousWaitHook = SetWaitHook(WaitHook);
}

void NoteTextChanged() {
  if (!gKeeper.active) return;
  if (!gKeeper.dirty && !gKeeper.wroteOnce && ScreenStarted()) {
    // The first change of a composition is written at once, so that even a
    // few words typed just before a crash are there.
    gKeeper.dirty = true;
    StartWrite(ScreenNow(), false);
    return;
  }
  gKeeper.dirty = true;
}

void CheckpointTick(uint32_t nowMs, bool force) {
  if (!gKeeper.active || !gKeeper.dirty) return;
  if (!force && nowMs - gKeeper.lastWriteMs < kWriteIntervalMs) return;
  StartWrite(nowMs, false);
}

void WaitForCheckpointWriter() {
  JoinWriter();
}

void EndCheckpoints(bool keep) {
  if (!gKeeper.active) return;
  JoinWriter();
  if (keep && gKeeper.dirty) StartWrite(gKeeper.lastWriteMs, true);
  gKeeper.active = false;
  sigaction(SIGHUP, &gKeeper.oldHup, nullptr);
  sigaction(SIGTERM, &gKeeper.oldTerm, nullptr);
  SetWaitHook(std::move(gKeeper.previousWaitHook));
  gKeeper.previousWaitHook = nullptr;
  gKeeper.snapshot = nullptr;
  if (!keep) RemoveCheckpointFile();
}

void RemoveCheckpoint() {
  JoinWriter();
  RemoveCheckpointFile();
}

unsigned CheckpointWrites() {
  return gWrites;
}

void SetCheckpointSignalExit(std::function<void(int)> onSignal) {
  gSignalExit = std::move(onSignal);
}

bool HandlePendingCheckpointSignal() {
  int sig = gPendingSignal;
  if (sig == 0) return false;
  gPendingSignal = 0;
  // Nothing typed yet leaves nothing to keep.
  if (gKeeper.active && gKeeper.dirty) StartWrite(gKeeper.lastWriteMs, true);
  JoinWriter();
  if (gSignalExit) {
    gSignalExit(sig);
    return true;
  }
  // Hand the signal to what was there before the editor: ignored stays
  // ignored (the program goes on, the checkpoint is fresh); a handler (the
  // terminal library's restores the terminal) or the default ends it.
  struct sigaction old = sig == SIGHUP ? gKeeper.oldHup : gKeeper.oldTerm;
  if (old.sa_handler == SIG_IGN) return true;
  sigaction(SIGHUP, &gKeeper.oldHup, nullptr);
  sigaction(SIGTERM, &gKeeper.oldTerm, nullptr);
  gKeeper.active = false;
  if (old.sa_handler == SIG_DFL && ScreenStarted()) ScreenStop();
  raise(sig);
  // The program's own handler only notes the signal: its shutdown callbacks
  // (kill_not, the remembered user, the terminal) end the program now.
  EndIfTerminationRequested();
  signal(sig, SIG_DFL);
  raise(sig);
  _exit(128 + sig);
}
