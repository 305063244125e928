// SIGHUP and SIGTERM end the program as an orderly exit would: the handler
// notes the signal, and the callbacks run from the next wait for input.
#include "platform/termination.h"

#include <poll.h>
#include <signal.h>

#include <utility>
#include <vector>

namespace {

struct Entry {
  int id = 0;
  ShutdownCallback callback;
};

std::vector<Entry> gCallbacks;
int gNextId = 1;
bool gCaught = false;
volatile sig_atomic_t gSignal = 0;

void NoteSignal(int sig) {
  if (gSignal == 0) gSignal = sig;
}

}  // namespace

int AddShutdownCallback(ShutdownCallback callback) {
  int id = gNextId++;
  gCallbacks.push_back({id, std::move(callback)});
  return id;
}

void RemoveShutdownCallback(int id) {
  for (auto it = gCallbacks.begin(); it != gCallbacks.end(); ++it) {
    if (it->id == id) {
      gCallbacks.erase(it);
      return;
    }
  }
}

void CatchTerminationSignals() {
  if (gCaught) return;
  gCaught = true;
  struct sigaction sa {};
  sa.sa_handler = NoteSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a wait for input returns early and sees the request.
  sa.sa_flags = 0;
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool TerminationRequested() {
  return gSignal != 0;
}

int TerminationSignal() {
  return gSignal;
}

void ForgetTerminationRequest() {
  gSignal = 0;
}

bool TerminalHungUp(int fd) {
  // No isatty() here: on a hung-up terminal it fails too (EIO). No events asked for: poll still
  // reports a hang-up or an error, and leaves any typed input where it is.
  struct pollfd p {
    fd, 0, 0
  };
  if (poll(&p, 1, 0) <= 0) return false;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void EndIfTerminationRequested() {
  static bool ending = false;
  if (gSignal == 0 || ending) return;
  ending = true;
  int sig = gSignal;
  // A callback may remove others (or itself) while it runs: take them out first.
  std::vector<Entry> callbacks;
  callbacks.swap(gCallbacks);
  for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
    if (it->callback) it->callback();
  }
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}
