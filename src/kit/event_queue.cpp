// The kit's one event queue: keys posted by the program wait here and are
// handled before anything the user types.
#include <deque>

#include "kit/event.h"
#include "kit/event_internal.h"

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

bool TakeQueuedEvent(Event& ev) {
  if (gQueue.empty()) return false;
  ev = gQueue.front();
  gQueue.pop_front();
  return true;
}
