// The kit's dialog table and the state of the running dialogs, shared by
// the dialog files of the kit.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/dialog.h"
#include "kit/hot_text.h"
#include "kit/screen.h"

struct DialogEntry {
  DialogRes res;
  bool registered = false;
  std::map<uint16_t, ItemHandler> handlers;
  uint16_t acceptItem = kItemAccept;
  std::map<uint16_t, std::function<void()>> events;
};

// The dialog table by resource number (entries are made on first mention).
std::map<uint16_t, DialogEntry>& DialogTable();

struct DialogItemState {
  DialogItemRes res;
  HotText label;  // label, prompt, title, button or radio text
  bool enabled = true;
  // entries
  std::string text;
  int cursor = 0;
  int scroll = 0;
  int maxLength = 0;
  int fieldCol = 0;
  int fieldWidth = 0;
  // radios
  bool chosen = false;
  // lists
  std::vector<std::string> entries;
  std::vector<bool> marks;
  int selection = -1;
  int top = 0;
  int listRow = 0;
};

struct DialogRun {
  DialogEntry entry;  // a copy: handlers may register dialogs while it runs
  std::vector<DialogItemState> items;
  int focus = -1;          // index into items
  uint16_t lastEntry = 0;  // the entry that had the focus last
  bool insert = true;
  WinHandle win = 0;
  bool shown = false;
  bool done = false;
  uint16_t closedBy = kItemCancel;
};

// The running dialogs, innermost last.
std::vector<DialogRun*>& DialogStack();
DialogRun* InnermostDialog();
DialogItemState* FindDialogItem(DialogRun& run, uint16_t id);
int DialogItemIndex(const DialogRun& run, uint16_t id);

// Item behaviour (dialog_items.cpp).
bool ItemFocusable(const DialogItemState& item);
void PrepareDialogItem(DialogItemState& item);
void PaintDialogItem(const DialogRun& run, int index);
void PaintDialog(DialogRun& run);
void PlaceDialogCursor(const DialogRun& run);
// Keys for the focused item; true when the item used the key.
bool ItemKey(DialogRun& run, DialogItemState& item, uint16_t key);
// Text pasted into the terminal (UTF-8) for the focused item: an entry
// takes it whole or refuses it with a notice (true); other items take none.
bool ItemPaste(DialogRun& run, DialogItemState& item, const std::string& utf8);
void KeepListSelectionVisible(DialogItemState& item);
void SetEntryText(DialogItemState& item, const std::string& text);
void ChooseRadio(DialogRun& run, DialogItemState& item);
// A label's text as drawn: its lines with the in-line escapes applied
// (centring, colour, blinking).
struct LabelLine {
  int row = 0, col = 0;
  std::vector<Cell> cells;
};
std::vector<LabelLine> LayoutLabel(const DialogRun& run, const DialogItemState& item, uint8_t attr);
// Where an item is drawn (page cells), for mouse hits.
bool ItemContains(const DialogItemState& item, int row, int col);

// Choosing an item (dialog_run.cpp): calls its handler with phase 2 and
// closes the dialog when the handler sets the close bit or has none.
void ChooseDialogItem(DialogRun& run, uint16_t id);
void MoveDialogFocus(DialogRun& run, int step);
// Remembers the focused item when it is an entry.
void NoteFocusedEntry(DialogRun& run);
