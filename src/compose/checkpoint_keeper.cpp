// Keeping the checkpoint up to date while the editor runs.
//
// The editor's thread writes the text into the new file from where its
// lines are (holding no copy of it) and hands the file to a writer thread,
// which syncs it and puts it in place; so a checkpoint costs the editor the
// time of one copy of the text, whatever the disk does.
//
// SIGHUP and SIGTERM go the program's one way (platform/termination.h): the
// handler only notes the signal, and at the next wait for input, which the
// editor's loop reaches between two keys, the shutdown callbacks run. The
// keeper's callback is the newest while a composition runs, so it writes the
// last checkpoint on the editor's thread, with the text in a consistent
// state, before the layers below take the session and the terminal down. A
// signal that comes during a long operation (a replace over the whole
// text, an import) is acted on when that operation is over, and the
// checkpoint then holds its result; a child program running meanwhile gets
// the signal too, so its wait ends.
#include <atomic>
#include <memory>
#include <thread>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "compose/compose.h"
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

struct Keeper {
  bool active = false;
  CheckpointText text;
  bool dirty = false;
  bool writeSoon = false;  // the first change: written at the next wait for input
  bool wroteOnce = false;
  uint32_t lastWriteMs = 0;
  std::string path;
  std::thread writer;
  std::atomic<bool> writing{false};
  std::function<void()> previousWaitHook;
  int shutdownId = 0;  // the shutdown callback that writes the last checkpoint
};

Keeper gKeeper;
std::atomic<unsigned> gWrites{0};
// The last write of the composition failed (set by the writer thread), and
// whether the editor was told so (on its own thread).
std::atomic<bool> gFailing{false};
bool gFailingShown = false;
std::function<void()> gFailingHook;
std::function<void(int)> gSignalExit;

void JoinWriter() {
  if (gKeeper.writer.joinable()) gKeeper.writer.join();
}

// Puts the written file in place (syncing it first) and notes the outcome.
void FinishWrite(const std::string& path, bool begun, FileReplacement& file) {
  if (begun && FinishCheckpointFile(file)) {
    ++gWrites;
    gFailing = false;
  } else {
    // The last good checkpoint stays; the next change tries again. The
    // trace has it once for each run of failures.
    if (!gFailing.exchange(true)) MonoTrace("checkpoint not written: %s", path.c_str());
  }
}

// On the editor's thread: the editor learns when the checkpoint starts or
// stops failing, so that the user never believes a text is kept that is not.
void TellFailingChange() {
  const bool failing = gFailing;
  if (failing == gFailingShown) return;
  gFailingShown = failing;
  if (gFailingHook) gFailingHook();
}

void StartWrite(uint32_t nowMs, bool wait) {
  if (gKeeper.path.empty() || !gKeeper.text) return;
  if (gKeeper.writing && !wait) return;  // still busy: stay dirty, try on the next tick
  JoinWriter();
  // The text goes into the new file from where it is, on this thread: the
  // file takes it as fast as a copy would, and no copy is held meanwhile.
  auto file = std::make_unique<FileReplacement>();
  const bool begun = BeginCheckpointFile(gKeeper.path, *file);
  if (begun) WriteCheckpointFile(*file, gOutgoingHeader, gKeeper.text);
  gKeeper.dirty = false;
  gKeeper.writeSoon = false;
  gKeeper.wroteOnce = true;
  gKeeper.lastWriteMs = nowMs;
  if (wait) {
    FinishWrite(gKeeper.path, begun, *file);
    return;
  }
  // The sync and the rename wait for the disk: on a thread of their own.
  gKeeper.writing = true;
  gKeeper.writer = std::thread([path = gKeeper.path, begun, file = std::move(file)] {
    FinishWrite(path, begun, *file);
    gKeeper.writing = false;
  });
}

void WaitHook() {
  CheckpointTick(ScreenNow());
  TellFailingChange();
  if (gKeeper.previousWaitHook) gKeeper.previousWaitHook();
}

// The shutdown callback: the text as it stands now, written and synced
// before the program ends. Once anything was typed it is written whether or
// not the last change was reported yet (the command that ran when the
// signal came may still have changed the text); nothing typed yet leaves
// nothing to keep.
void WriteLastCheckpoint() {
  if (gKeeper.active && (gKeeper.dirty || gKeeper.wroteOnce)) StartWrite(gKeeper.lastWriteMs, true);
  JoinWriter();
}

}  // namespace

void BeginCheckpoints(CheckpointText text) {
  EndCheckpoints(true);
  gKeeper.active = true;
  gKeeper.text = std::move(text);
  gKeeper.dirty = false;
  gKeeper.writeSoon = false;
  gKeeper.wroteOnce = false;
  gKeeper.lastWriteMs = ScreenStarted() ? ScreenNow() : 0;
  gFailing = false;
  gFailingShown = false;
  // The composition's own slot; with every slot held by other sessions of
  // the user there is nowhere to write, and nothing is written.
  gKeeper.path = ClaimCheckpointSlot() ? HeldCheckpointPath() : "";
  // The program catches the signals from its start; a keeper used on its
  // own needs them caught as well, or a signal would end it unwritten.
  CatchTerminationSignals();
  gKeeper.shutdownId = AddShutdownCallback(WriteLastCheckpoint);
  gKeeper.previousWaitHook = SetWaitHook(WaitHook);
}

bool CheckpointFailing() {
  return gFailing;
}

void SetCheckpointFailingHook(std::function<void()> hook) {
  gFailingHook = std::move(hook);
}

void NoteTextChanged() {
  if (!gKeeper.active) return;
  if (!gKeeper.dirty && !gKeeper.wroteOnce && ScreenStarted()) {
    // The first change of a composition is written at once, so that even a
    // few words typed just before a crash are there: at the next wait for
    // input, once the screen shows the change (the copy of a large text
    // that was just imported would keep it from the screen meanwhile).
    gKeeper.writeSoon = true;
  }
  gKeeper.dirty = true;
}

void CheckpointTick(uint32_t nowMs, bool force) {
  if (!gKeeper.active || !gKeeper.dirty) return;
  if (!force && !gKeeper.writeSoon && nowMs - gKeeper.lastWriteMs < kWriteIntervalMs) return;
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
  RemoveShutdownCallback(gKeeper.shutdownId);
  gKeeper.shutdownId = 0;
  SetWaitHook(std::move(gKeeper.previousWaitHook));
  gKeeper.previousWaitHook = nullptr;
  gKeeper.text = nullptr;
  if (!keep) {
    RemoveCheckpointFile();
    ReleaseCheckpointSlot();
  }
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
  if (!TerminationRequested()) return false;
  if (!gSignalExit) {
    // The program's end: this callback and every other one, newest first,
    // then the signal ends the process.
    EndIfTerminationRequested();
    return true;
  }
  // A test that handles the signal itself: only the keeper's part runs, and
  // the request is handled.
  int sig = TerminationSignal();
  WriteLastCheckpoint();
  ForgetTerminationRequest();
  gSignalExit(sig);
  return true;
}
