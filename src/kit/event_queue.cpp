// The kit's one event queue: keys posted by the program wait here and are
// handled before anything the user types.
#include <deque>

#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/window.h"

namespace {

std::deque<Event> gQueue;

}  // namespace

void PostKey(uint16_t key, uint16_t shift, WinHandle w) {
  Event ev;
  ev.kind = EventKind::Key;
  ev.key = key;
  ev.shift = shift;
  ev.window = w;
  ev.time = ScreenNow();
  ScreenMousePosition(ev.row, ev.col);
  PostEvent(ev);
}

void PostEvent(const Event& ev) {
  if (gQueue.size() >= static_cast<size_t>(kEventQueueSize)) return;  // full: dropped
  gQueue.push_back(ev);
}

size_t QueuedEvents() {
  return gQueue.size();
}
void ClearEventQueue() {
  gQueue.clear();
}

// A key posted to a window below a modal box (a notice that came up on the
// way) waits until that window has the input again: the box's loop must
// neither swallow it nor act on it under the box.
bool Deferred(const Event& ev) {
  if (ev.window == 0 || !WindowExists(ev.window)) return false;
  WinHandle active = ActiveWindow();
  return active != 0 && active != ev.window && WindowModal(active);
}

bool TakeQueuedEvent(Event& ev) {
  for (auto it = gQueue.begin(); it != gQueue.end(); ++it) {
    if (Deferred(*it)) continue;
    ev = *it;
    gQueue.erase(it);
    return true;
  }
  return false;
}
