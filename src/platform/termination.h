// Hang-up and termination requests (SIGHUP, SIGTERM) and the shutdown
// callbacks that run for them.
//
// The signal handler only notes the request: the program ends at the next
// point that calls EndIfTerminationRequested (the kit does so whenever it
// waits for input), so the callbacks run in ordinary program context, never
// inside the handler, and never in the middle of a file being written.
#pragma once
#include <functional>

using ShutdownCallback = std::function<void()>;

// Adds a callback that runs when the program ends for a signal; returns an
// id for RemoveShutdownCallback. Callbacks run newest first, so a layer that
// was set up last (the session) is taken down before the ones below it (the
// terminal).
int AddShutdownCallback(ShutdownCallback callback);
void RemoveShutdownCallback(int id);

// Installs the handlers of SIGHUP and SIGTERM (once; later calls do nothing).
void CatchTerminationSignals();
// True once SIGHUP or SIGTERM has arrived; TerminationSignal is the one
// that came first (0 before).
bool TerminationRequested();
int TerminationSignal();
// True when the terminal on fd (which was a terminal) has hung up (its
// other side closed): reading it gives end of file or EIO from now on. A
// terminal that went away is a hang-up even when SIGHUP never reached this
// process (a child program had taken the terminal's foreground, so the
// signal went to the child's process group only). Never reads or waits.
bool TerminalHungUp(int fd);
// When a signal has arrived: runs every shutdown callback, newest first,
// then ends the process by that same signal, so the parent sees why it
// ended. Returns at once when none has arrived.
void EndIfTerminationRequested();
// Forgets a request that was handled without ending the program (tests that
// stand in for the end); the next signal is noted afresh.
void ForgetTerminationRequest();
