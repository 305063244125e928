// Running a dialog: the phase protocol and the nested modal loop.
#include <string.h>

#include <algorithm>

#include "kit/dialog_state.h"
#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/help.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/modal_loop.h"

namespace {

// Columns and rows kept free between the items and the frame when the size
// is worked out from the items.
constexpr int kFitMargin = 1;

// Only notes the result and raises the flag. The window stays open until the modal loop returns to
// RunDialogEntry, so code running below a handler can still use the run.
void CloseWith(DialogRun& run, uint16_t item) {
  run.closedBy = item;
  run.done = true;
}

void RunEvent(const std::function<void()>& onEvent) {
  // The handler may run other dialogs; the copy keeps it alive meanwhile.
  std::function<void()> call = onEvent;
  call();
}

// Enter in an item: its own event when it has one, else the accepting item.
void EnterOn(DialogRun& run, int index) {
  // With no focus the index is -1 and Enter goes straight to the accepting item.
  if (index >= 0) {
    auto ev = run.entry.events.find(run.items[index].res.id);
    if (ev != run.entry.events.end()) {
      RunEvent(ev->second);
      return;
    }
  }
  ChooseDialogItem(run, run.entry.acceptItem);
}

// The item whose hot letter is `letter`, or -1.
int ItemWithLetter(const DialogRun& run, char letter) {
  if (!letter) return -1;
  for (size_t i = 0; i < run.items.size(); ++i) {
    const DialogItemState& item = run.items[i];
    // Disabled items and group titles don't answer to their letter. When two items share a letter
    // the earlier one in the resource wins.
    if (item.enabled && HotLetter(item.label) == letter && item.res.kind != DialogItemKind::Group)
      return static_cast<int>(i);
  }
  return -1;
}

// Alt + hot letter: buttons are chosen (the focus stays where it was, so a
// handler can still tell which field the user was in), radios chosen and
// focused, anything else focused (a label hands the focus on to the next
// item that takes it).
bool HotLetterOn(DialogRun& run, int index, bool plainLetter) {
  DialogItemState& item = run.items[index];
  switch (item.res.kind) {
    case DialogItemKind::Button:
      ChooseDialogItem(run, item.res.id);
      return true;
    case DialogItemKind::Radio:
      ChooseRadio(run, item);
      run.focus = index;
      return true;
    case DialogItemKind::Label:
      if (plainLetter) return false;
      // The search runs forward from the label and does not wrap: a label at index 2 tries 3, 4
      // and so on, and the focus stays put when none of them takes it.
      for (size_t i = index + 1; i < run.items.size(); ++i)
        if (ItemFocusable(run.items[i])) {
          run.focus = static_cast<int>(i);
          return true;
        }
      return false;
    default:
      if (plainLetter) return false;
      run.focus = index;
      return true;
  }
}

// Shows the dialog's own help topic; false when it has none.
bool ShowDialogHelp(const DialogRun& run) {
  uint16_t topic = run.entry.res.helpTopic;
  if (!topic || !FindHelpTopic(topic)) return false;
  ShowHelp(topic);
  return true;
}

// Returns true when the dialog used up the key and false to let it travel on. The order of the
// tests matters: Esc, F1, Tab, Alt letters and Enter are taken before ItemKey, so a focused entry
// or list doesn't get to see them.
bool OnKey(DialogRun& run, uint16_t key, uint16_t shift) {
  // Keys bound everywhere (F12, Alt-F12, Ctrl-F12) work over dialogs too.
  if (BoundKeyHandler(key)) return false;
  // Once the dialog is done, keys that still arrive are swallowed, so they can neither choose a
  // second item nor fall through to the program.
  if (run.done) return true;
  DialogItemState* focused = run.focus >= 0 ? &run.items[run.focus] : nullptr;
  if (key == kKeyEsc) {
    // Esc goes through the cancel item only if that has both a handler and a place in the dialog;
    // the handler may then keep the dialog open, and a disabled cancel item makes Esc do nothing.
    // Otherwise the dialog closes at once.
    if (run.entry.handlers.count(kItemCancel) && DialogItemIndex(run, kItemCancel) >= 0)
      ChooseDialogItem(run, kItemCancel);
    else
      CloseWith(run, kItemCancel);
  } else if (key == kKeyF1) {
    // Without a topic of its own F1 goes on to the program's help handler.
    if (!ShowDialogHelp(run)) return false;
  } else if (key == kKeyTab) {
    MoveDialogFocus(run, 1);
  } else if (key == kKeyShiftTab) {
    MoveDialogFocus(run, -1);
  } else if (char alt = KeyLetter(key, true)) {
    // An Alt letter that matches nothing is still used up here.
    int i = ItemWithLetter(run, alt);
    if (i >= 0) HotLetterOn(run, i, false);
  } else if (key == kKeyEnter) {
    // A focused button chooses itself, without a look at the item events or the accepting item.
    if (focused && focused->res.kind == DialogItemKind::Button)
      ChooseDialogItem(run, focused->res.id);
    else
      EnterOn(run, run.focus);
  } else if (focused && ItemKey(run, *focused, key)) {
    // used by the item
  } else {
    bool chosen = false;
    // A bare letter works as a hot letter only where the focus is on a button, a radio or nothing,
    // so typing in an entry can't press a button. Only buttons answer to it; other items need Alt.
    if (!focused || focused->res.kind == DialogItemKind::Button ||
        focused->res.kind == DialogItemKind::Radio) {
      int i = ItemWithLetter(run, KeyLetter(key, false));
      if (i >= 0 && run.items[i].res.kind == DialogItemKind::Button)
        chosen = HotLetterOn(run, i, true);
    }
    // Typed characters stop here; other keys nobody here wants go on to the
    // program-wide keys.
    if (!chosen && key != kKeyUp && key != kKeyDown && IsPassedOn(key)) return false;
  }
  // Tested apart from the chain above, so the arrows move the focus whatever ItemKey answered.
  // `focused` is the item that had the focus when the key came in.
  if (!run.done && focused && (key == kKeyUp || key == kKeyDown) &&
      (focused->res.kind == DialogItemKind::Entry ||
       focused->res.kind == DialogItemKind::Password ||
       focused->res.kind == DialogItemKind::Button))
    MoveDialogFocus(run, key == kKeyUp ? -1 : 1);
  NoteFocusedEntry(run);
  if (!run.done) PaintDialog(run);
  return true;
}

bool OnPaste(DialogRun& run, const std::string& text) {
  if (run.done) return true;
  if (run.focus < 0 || !ItemPaste(run, run.items[run.focus], text)) return false;
  NoteFocusedEntry(run);
  if (!run.done) PaintDialog(run);
  return true;
}

// Clicks are always used up, even those that hit no item. The first focusable item containing the
// cell gets the click and the search ends there.
bool OnMouse(DialogRun& run, const Event& ev, int row, int col) {
  if (run.done) return true;
  for (size_t i = 0; i < run.items.size(); ++i) {
    DialogItemState& item = run.items[i];
    if (!ItemFocusable(item) || !ItemContains(item, row, col)) continue;
    int index = static_cast<int>(i);
    // The focus moves before the item acts, so a button's handler sees the button as the current
    // item. This differs from Alt letters; DialogLastEntry still names the entry the user came
    // from.
    run.focus = index;
    switch (item.res.kind) {
      case DialogItemKind::Button:
        ChooseDialogItem(run, item.res.id);
        break;
      case DialogItemKind::Radio:
        ChooseRadio(run, item);
        break;
      case DialogItemKind::Entry:
      case DialogItemKind::Password:
        // Turns the screen column into a text position: with the field at column 10 scrolled by 3,
        // a click at column 15 gives 15 - 10 + 3 = 8. In a text of 5 characters that is cut back
        // to 5, just after the last one.
        item.cursor =
            std::clamp(col - item.fieldCol + item.scroll, 0, static_cast<int>(item.text.size()));
        break;
      default: {
        // With the list scrolled to entry 4 and drawn from row 6, a click on row 8 means entry 4 +
        // 8 - 6 = 6. A click below the last entry keeps the old selection.
        int entry = item.top + row - item.listRow;
        if (entry < static_cast<int>(item.entries.size())) {
          item.selection = entry;
          // A click up to one column right of the item's own column also flips the mark; further
          // right it only selects. The selection is set before a double click runs the item's
          // event, so the event finds the clicked entry.
          if (item.res.kind == DialogItemKind::MarkListBox && col <= item.res.col + 1)
            item.marks[entry] = !item.marks[entry];
          if (ev.kind == EventKind::MouseDouble) EnterOn(run, index);
        }
      }
    }
    break;
  }
  NoteFocusedEntry(run);
  if (!run.done) PaintDialog(run);
  return true;
}

// Finds the lowest and rightmost edge of the items, counted as sizes, and uses it just for a
// dimension the resource left at zero or below. A ten-character label at row 3, column 2 ends at 4
// rows and 12 columns, which with the margin gives 5 by 13.
void FitSize(const DialogRun& run, int& rows, int& cols) {
  int needRows = 0, needCols = 0;
  for (const DialogItemState& item : run.items) {
    const DialogItemRes& r = item.res;
    int bottom = r.row + 1, right = r.col + static_cast<int>(item.label.shown.size());
    switch (r.kind) {
      case DialogItemKind::Group:
        bottom = r.row + r.height;
        right = r.col + r.width;
        break;
      case DialogItemKind::Entry:
      case DialogItemKind::Password:
        right = item.fieldCol + item.fieldWidth;
        break;
      case DialogItemKind::Radio:
        right += 4;
        break;
      case DialogItemKind::Button:
        right = r.col + (r.width > 0 ? r.width : static_cast<int>(item.label.shown.size()) + 4);
        break;
      case DialogItemKind::ListBox:
      case DialogItemKind::MarkListBox:
        bottom = item.listRow + std::max(1, r.height);
        right = std::max(right, r.col + item.fieldWidth);
        break;
      default:
        break;
    }
    needRows = std::max(needRows, bottom);
    needCols = std::max(needCols, right);
  }
  if (rows <= 0) rows = needRows + kFitMargin;
  if (cols <= 0) cols = needCols + kFitMargin;
}

bool OpenDialogWindow(DialogRun& run) {
  const DialogRes& res = run.entry.res;
  int rows = res.rows, cols = res.cols;
  FitSize(run, rows, cols);
  int height = std::min(rows + 2, ScreenRows());
  int width = std::min(cols + 2, ScreenCols());
  WindowOptions o =
      CentredBoxOptions(height, width, KitColour(kPalDialogFrame), KitColour(kPalDialogText));
  // A dialog placed by its resource stands there instead of in the middle.
  if (res.top >= 0) {
    o.top = res.top;
    o.bottom = res.top + height - 1;
  }
  if (res.left >= 0) {
    o.left = res.left;
    o.right = res.left + width - 1;
  }
  o.title = res.title;
  run.win = OpenWindow(o);
  if (!run.win) return false;
  WindowHooks hooks;
  hooks.onKey = [&run](uint16_t key, uint16_t shift) { return OnKey(run, key, shift); };
  hooks.onMouse = [&run](const Event& ev, int r, int c) { return OnMouse(run, ev, r, c); };
  hooks.onPaste = [&run](const std::string& text) { return OnPaste(run, text); };
  SetWindowHooks(run.win, hooks);
  KeepBoxPlacedOnResize(run.win, res.top, res.left);
  ClearWindow(run.win);
  return true;
}

// The fill and closed phases go to the accepting item's handler alone, so that handler sets up and
// tears down the whole dialog. The phase is passed by reference because the handler answers by
// setting bits in it.
void CallPhase(DialogRun& run, int& phase) {
  auto h = run.entry.handlers.find(run.entry.acceptItem);
  if (h == run.entry.handlers.end()) return;
  ItemHandler call = h->second;
  call(phase);
}

uint16_t RunDialogEntry(const DialogEntry& entry) {
  DialogRun run;
  run.entry = entry;
  for (const DialogItemRes& r : entry.res.items) {
    DialogItemState item;
    item.res = r;
    PrepareDialogItem(item);
    run.items.push_back(item);
  }
  // Each radio set starts with its first radio chosen; the fill phase may
  // choose another.
  for (size_t i = 0; i < run.items.size(); ++i) {
    DialogItemState& item = run.items[i];
    if (item.res.kind != DialogItemKind::Radio) continue;
    bool first =
        std::none_of(run.items.begin(), run.items.begin() + i, [&](const DialogItemState& o) {
          return o.res.kind == DialogItemKind::Radio && o.res.group == item.res.group;
        });
    item.chosen = first;
  }
  int first = DialogItemIndex(run, entry.res.firstFocus);
  if (first < 0 || !ItemFocusable(run.items[first])) {
    first = -1;
    for (size_t i = 0; i < run.items.size() && first < 0; ++i)
      if (ItemFocusable(run.items[i])) first = static_cast<int>(i);
  }
  run.focus = first;
  NoteFocusedEntry(run);

  DialogStack().push_back(&run);
  int phase = kPhaseFill;
  CallPhase(run, phase);
  // A fill handler that sets the close bit ends the dialog before it shows.
  bool show = (phase & kPhaseClose) == 0;
  if (show && OpenDialogWindow(run)) {
    run.shown = true;
    PaintDialog(run);
    if (!RunModalLoop(run.win, run.done)) run.closedBy = kItemCancel;
    run.shown = false;
    CloseModalWindow(run.win);
    run.win = 0;
  }
  run.done = true;
  phase = kPhaseClosed;
  CallPhase(run, phase);
  DialogStack().pop_back();
  // What was typed into a password field (a pass phrase) is overwritten
  // before its memory is given back.
  for (DialogItemState& item : run.items)
    if (item.res.kind == DialogItemKind::Password)
      explicit_bzero(item.text.data(), item.text.size());
  return run.closedBy;
}

}  // namespace

void ChooseDialogItem(DialogRun& run, uint16_t id) {
  if (run.done) return;
  int index = DialogItemIndex(run, id);
  // A disabled item can't be chosen, but an id with no item in the dialog can: its handler runs,
  // or the dialog closes with that id.
  if (index >= 0 && !run.items[index].enabled) return;
  auto h = run.entry.handlers.find(id);
  if (h == run.entry.handlers.end()) {
    CloseWith(run, id);
    return;
  }
  ItemHandler call = h->second;
  int phase = kPhaseAccept;
  call(phase);
  // If the handler called CloseDialog with another item and also set the close bit, this id
  // replaces that one; without the bit the handler's item stays.
  if (phase & kPhaseClose) CloseWith(run, id);
}

void NoteFocusedEntry(DialogRun& run) {
  if (run.focus < 0) return;
  DialogItemKind kind = run.items[run.focus].res.kind;
  if (kind == DialogItemKind::Entry || kind == DialogItemKind::Password)
    run.lastEntry = run.items[run.focus].res.id;
}

void MoveDialogFocus(DialogRun& run, int step) {
  int n = static_cast<int>(run.items.size());
  if (n == 0) return;
  // With no focus the start lies just outside the range, so Tab lands on item 0 and Shift-Tab on
  // the last one.
  int from = run.focus >= 0 ? run.focus : (step > 0 ? n - 1 : 0);
  for (int k = 1; k <= n; ++k) {
    // The second modulo keeps the index positive: from item 0 of 4 with step -1, -1 % 4 is -1, and
    // adding 4 gives item 3. The last round comes back to the starting item, so the focus stays
    // when no other item takes it.
    int i = ((from + step * k) % n + n) % n;
    if (ItemFocusable(run.items[i])) {
      run.focus = i;
      return;
    }
  }
}

uint16_t RunDialog(uint16_t number) {
  auto it = DialogTable().find(number);
  // An unknown number gives the same answer as a dialog the user cancelled.
  if (it == DialogTable().end() || !it->second.registered) return kItemCancel;
  return RunDialogEntry(it->second);
}

// Runs a dialog without entering it in the table, so FindDialog doesn't know it. It has no item
// events, and Enter outside a button goes to `acceptItem`.
uint16_t RunDialogFrom(const DialogRes& dialog, const std::vector<ItemHandlerRes>& handlers,
                       uint16_t acceptItem) {
  DialogEntry entry;
  entry.res = dialog;
  entry.registered = true;
  entry.acceptItem = acceptItem;
  for (const ItemHandlerRes& h : handlers) {
    if (h.item == kTableEnd) break;
    if (h.handler) entry.handlers[h.item] = h.handler;
  }
  return RunDialogEntry(entry);
}

bool DialogActive() {
  // Looks at the whole stack, because an outer dialog may still be open while the inner one is in
  // its closed phase.
  for (DialogRun* run : DialogStack())
    if (!run->done) return true;
  return false;
}

uint16_t DialogCurrentItem() {
  DialogRun* run = InnermostDialog();
  if (!run || run->focus < 0) return 0;
  return run->items[run->focus].res.id;
}

uint16_t DialogLastEntry() {
  DialogRun* run = InnermostDialog();
  return run ? run->lastEntry : 0;
}

void CloseDialog(uint16_t item) {
  DialogRun* run = InnermostDialog();
  // Closes without calling the item's handler. Only the innermost dialog is touched, and one that
  // is already done keeps its first result.
  if (run && !run->done) CloseWith(*run, item);
}

WinHandle DialogWindow() {
  DialogRun* run = InnermostDialog();
  return run ? run->win : 0;
}
