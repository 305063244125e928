// How the mailer tells the user that something went wrong or is going on.
// Logic code reports only through these operations; they draw through the
// kit's message boxes, or, when a test has installed a notice sink, hand the
// notice to the sink instead (so logic tests need no screen).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "kit/box_text.h"  // the in-line escapes and Centred
#include "kit/window.h"

// Title "Error Notice", symbol, one "&OK" button. Blocks until dismissed.
void ErrorNotice(const std::string& text);
// Title "Program Note", no symbol, one "&OK" button.
void ProgramNote(const std::string& text);
// Catalogue message 3080 with the file name, then the reason for errno.
void FileErrorNotice(const std::string& fileName);
// A box of one line that tells the user the program is waiting for
// something (another program's lock): shown at once, with no button, and
// no key is waited for; it goes when the note ends or is shown anew. With a
// notice sink installed, the sink gets ("Waiting", text) instead.
struct WaitNote {
  WinHandle window = 0;  // 0 when none is shown
  WaitNote() = default;
  WaitNote(const WaitNote&) = delete;
  WaitNote& operator=(const WaitNote&) = delete;
  ~WaitNote();
};
void ShowWaitNote(WaitNote& note, const std::string& text);
// Three centred lines, then exit status 11.
[[noreturn]] void FatalAllocationError(const char* module, int line);
// A stream for appending and reading ("a+"), or nullptr after a FileErrorNotice.
FILE* OpenAppend(const std::string& path);
// The rule OpenAppend cuts by: the length of a file of `size` bytes without
// the end-of-file mark (Ctrl-Z) and NUL padding that DOS programs left at
// its very end, looked for in the last 128 bytes (a file of 128 bytes or
// less keeps them). Every appender of text files follows it.
uint64_t LengthWithoutEndPadding(int fd, uint64_t size);
// open: (title, total, 0); advance: (status or nullptr, 0, done); close: (nullptr, 0, 0).
// Positions are file offsets of any size.
void ProgressBox(const char* text, uint64_t total, uint64_t done);
// A box for a step whose size is not known before it ends (a send to many
// recipients): BeginWaitBox notes when the step starts; UpdateWaitBox opens
// the box, titled as begun, once the step has taken longer than half a
// second (a short step shows nothing) and shows the latest status line on
// it; EndWaitBox closes it. Only one is open at a time. Nothing is read from
// the keyboard meanwhile: keys typed during the step stay queued for the
// window that comes back.
void BeginWaitBox(const char* title);
void UpdateWaitBox(const std::string& status);
void EndWaitBox();
// For tests: whether the box is on the screen.
bool WaitBoxShown();
// Begins a wait box for a scope and ends it with the scope.
struct WaitBoxScope {
  explicit WaitBoxScope(const char* title) { BeginWaitBox(title); }
  ~WaitBoxScope() { EndWaitBox(); }
  WaitBoxScope(const WaitBoxScope&) = delete;
  WaitBoxScope& operator=(const WaitBoxScope&) = delete;
};
// Two short tones, nothing else.
void NotImplementedChirp();
// One diagnostic line on the monochrome trace screen.
void MonoTrace(const char* format, const char* text);

// Test seam: when set, ErrorNotice / ProgramNote hand (title, body) to the
// sink and return at once instead of showing a box.
using NoticeSink = std::function<void(const std::string& title, const std::string& body)>;
void SetNoticeSink(NoticeSink sink);
