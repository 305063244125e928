// The memory backend: the grid stays in memory for tests, input comes from a
// script, and nothing ever blocks. When the program waits for input that the
// script does not hold, the exhausted handler runs (by default it prints the
// screen and aborts, so the test fails where the program stood).
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "kit/key_script.h"
#include "kit/screen_backend.h"

namespace {

// Scripted events are stamped this many milliseconds apart.
constexpr uint32_t kScriptTickMs = 50;

std::deque<Event> gScript;
int gBeeps = 0;
uint32_t gClock = 0;
bool gExhausted = false;

void PrintScreenAndAbort() {
  std::fprintf(stderr, "\nKey script used up while the program waits for input. Screen:\n%s\n",
               ScreenText().c_str());
  std::abort();
}

void (*gExhaustedHandler)() = PrintScreenAndAbort;

}  // namespace

void MemoryStart() {
  gExhausted = false;
}

void MemoryStop() {
  gScript.clear();
  gBeeps = 0;
  gExhausted = false;
}

bool MemoryReadEvent(Event& ev, int timeoutMs) {
  if (gScript.empty()) {
    // A timed wait simply times out; only a wait for ever has run out of script.
    if (timeoutMs >= 0) return false;
    gExhausted = true;
    if (gExhaustedHandler) gExhaustedHandler();
    return false;
  }
  ev = gScript.front();
  gScript.pop_front();
  gClock += kScriptTickMs;
  ev.time = gClock;
  if (ev.kind == EventKind::Resize) ResizeScreenGrid(ev.row, ev.col);
  return true;
}

void MemoryBeep() {
  ++gBeeps;
}
uint32_t MemoryNow() {
  return gClock;
}

void AdvanceMemoryClock(uint32_t ms) {
  gClock += ms;
}

void ScriptKeys(const std::string& script) {
  std::vector<Event> events;
  std::string error;
  if (!ParseKeyScript(script, events, error)) {
    std::fprintf(stderr, "ScriptKeys: %s in \"%s\"\n", error.c_str(), script.c_str());
    std::abort();
  }
  for (const Event& ev : events) ScriptEvent(ev);
}

void ScriptPaste(const std::string& text) {
  Event ev;
  ev.kind = EventKind::Paste;
  ev.text = text;
  ScriptEvent(ev);
}

void ScriptEvent(const Event& ev) {
  gScript.push_back(ev);
  gExhausted = false;
}

size_t ScriptRemaining() {
  return gScript.size();
}
int BeepCount() {
  return gBeeps;
}
bool ScriptExhausted() {
  return gExhausted;
}

void SetScriptExhaustedHandler(void (*handler)()) {
  gExhaustedHandler = handler ? handler : PrintScreenAndAbort;
}

void ScreenResizeForTest(int rows, int cols) {
  ResizeScreenGrid(rows, cols);
}
