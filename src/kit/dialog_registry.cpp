// The dialog table: resources, their item handlers and item events.
#include "kit/dialog_state.h"

// Keeps one process-wide map of dialogs by number and a stack of pointers to the running ones.
// Each setter makes its entry on first mention, so handlers, accept item and events may be set
// before or after the resource; RegisterDialog replaces only the resource and leaves them alone.
// Lookups by number need `registered`, so an entry holding only handlers still counts as unknown.
std::map<uint16_t, DialogEntry>& DialogTable() {
  static std::map<uint16_t, DialogEntry> table;
  return table;
}

void RegisterDialog(const DialogRes& dialog) {
  DialogEntry& entry = DialogTable()[dialog.number];
  entry.res = dialog;
  entry.registered = true;
}

const DialogRes* FindDialog(uint16_t number) {
  auto it = DialogTable().find(number);
  if (it == DialogTable().end() || !it->second.registered) return nullptr;
  return &it->second.res;
}

void SetDialogHandlers(uint16_t dialogNumber, const std::vector<ItemHandlerRes>& handlers) {
  DialogEntry& entry = DialogTable()[dialogNumber];
  // The new list replaces the old one whole. It stops at kTableEnd or at its real end, and for a
  // repeated item the last handler wins.
  entry.handlers.clear();
  for (const ItemHandlerRes& h : handlers) {
    if (h.item == kTableEnd) break;
    if (h.handler) entry.handlers[h.item] = h.handler;
  }
}

void SetDialogAcceptItem(uint16_t dialogNumber, uint16_t item) {
  DialogTable()[dialogNumber].acceptItem = item;
}

void SetDialogItemEvent(uint16_t dialogNumber, uint16_t item, std::function<void()> onEnter) {
  DialogEntry& entry = DialogTable()[dialogNumber];
  if (onEnter)
    entry.events[item] = std::move(onEnter);
  else
    entry.events.erase(item);
}

std::vector<DialogRun*>& DialogStack() {
  static std::vector<DialogRun*> stack;
  return stack;
}

DialogRun* InnermostDialog() {
  return DialogStack().empty() ? nullptr : DialogStack().back();
}

int DialogItemIndex(const DialogRun& run, uint16_t id) {
  if (id == 0) return -1;
  for (size_t i = 0; i < run.items.size(); ++i)
    if (run.items[i].res.id == id) return static_cast<int>(i);
  return -1;
}

DialogItemState* FindDialogItem(DialogRun& run, uint16_t id) {
  int i = DialogItemIndex(run, id);
  return i < 0 ? nullptr : &run.items[i];
}
