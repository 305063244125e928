// Drawing and editing of the dialog items.
#include <algorithm>
#include <cctype>

#include "kit/box_draw.h"
#include "kit/box_text.h"
#include "kit/dialog_state.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/line_edit.h"
#include "kit/paste_buffer.h"
#include "kit/paste_text.h"
#include "kit/scroll_keys.h"

namespace {

constexpr char kPasswordShown = '*';
constexpr uint8_t kMarkGlyph = 0xFB;  // check mark of the PC code page
// Shown at the right end of a list's first / last row while entries lie
// above / below the rows in view.
constexpr uint8_t kMoreAbove = 0x1E;
constexpr uint8_t kMoreBelow = 0x1F;
constexpr char kRadioChosen = '\x07';  // the bullet of the PC code page
// The mark column of a mark list: the glyph and a blank.
constexpr int kMarkColumns = 2;

bool IsEntry(const DialogItemState& item) {
  return item.res.kind == DialogItemKind::Entry || item.res.kind == DialogItemKind::Password;
}

bool IsList(const DialogItemState& item) {
  return item.res.kind == DialogItemKind::ListBox || item.res.kind == DialogItemKind::MarkListBox;
}

// At least one row, so that a list with no height in its resource still shows an entry and pages
// by a step above zero.
int ListRows(const DialogItemState& item) {
  return std::max(1, item.res.height);
}

// The four extra columns hold a bracket and a blank on each side, so "OK" gives a width of 6.
// FitSize uses the same sum when it sizes the dialog, so the two must agree.
int ButtonWidth(const DialogItemState& item) {
  return item.res.width > 0 ? item.res.width : static_cast<int>(item.label.shown.size()) + 4;
}

// Compares addresses, so item must be a reference into run.items; a copy would not count as
// focused.
bool Focused(const DialogRun& run, const DialogItemState& item) {
  return run.focus >= 0 && &run.items[run.focus] == &item;
}

// Moves the scroll offset just far enough to bring the cursor into the field. With a field of 10,
// a limit of 30, scroll 0 and cursor 14, scroll becomes 5 and the cursor stands in the last
// column. When the longest text fits the field, nothing scrolls.
void KeepCursorVisible(DialogItemState& item) {
  if (item.maxLength <= item.fieldWidth) {
    item.scroll = 0;
    return;
  }
  if (item.cursor < item.scroll) item.scroll = item.cursor;
  if (item.cursor >= item.scroll + item.fieldWidth) item.scroll = item.cursor - item.fieldWidth + 1;
}

// The entry's keys are the kit's one-line editing keys (line_edit.h), so
// dialogs move and delete as the edit windows do; a paste goes in whole
// (PasteIntoLine) or is refused with a notice, and a notice also names
// the characters of a pasted text that had to be left out.
bool EntryEdit(DialogRun& run, DialogItemState& item, uint16_t key, std::string_view pasted,
               size_t leftOut) {
  LineEntry entry;
  // The text is lent to the line editor and moved back before the first return, so a key the
  // editor does not use still leaves the field whole.
  entry.text = std::move(item.text);
  entry.cursor = item.cursor;
  entry.maxLength = item.maxLength;
  entry.insert = run.insert;
  entry.secret = item.res.kind == DialogItemKind::Password;
  // Taken before the edit, because the notice below reports the room there was for the paste.
  size_t before = entry.text.size();
  // A key of 0 stands for a paste; ItemPaste calls in that way.
  LineKeyResult result = key ? EditLineByKey(entry, key) : PasteIntoLine(entry, pasted);
  item.text = std::move(entry.text);
  // False lets OnKey try the key elsewhere, which is how Up and Down get to move the focus from an
  // entry.
  if (result == LineKeyResult::Unused) return false;
  // A refused key beeps but still counts as used, so it goes no further.
  if (result == LineKeyResult::Refused) ScreenBeep();
  item.cursor = entry.cursor;
  // Insert mode is kept in the run, so switching it in one field carries over to the next.
  run.insert = entry.insert;
  KeepCursorVisible(item);
  std::string notice;
  if (result == LineKeyResult::TooLong) {
    size_t limit = static_cast<size_t>(std::max(0, item.maxLength));
    // A paste made by key takes its text from the kit's paste buffer; otherwise the text was
    // handed in.
    size_t length = LineOfPastedText(key ? std::string_view(PasteBuffer()) : pasted).size();
    // With a limit of 20 and 15 characters present the room is 5. The comparison keeps the
    // unsigned subtraction from wrapping when the text is already at or over the limit.
    notice = PasteTooLongText(length, limit, limit > before ? limit - before : 0);
  } else if (leftOut > 0) {
    notice = PasteLeftOutText(leftOut);
  }
  if (!notice.empty()) {
    // Painted first, so that the field shows its new state when the notice appears.
    PaintDialog(run);
    ShowPasteNotice(notice);
  }
  return true;
}

bool EntryKey(DialogRun& run, DialogItemState& item, uint16_t key) {
  return EntryEdit(run, item, key, {}, 0);
}

// The radio before or after `item` in its set (wrapping), or nullptr.
DialogItemState* NeighbourRadio(DialogRun& run, DialogItemState& item, int step) {
  std::vector<DialogItemState*> set;
  for (DialogItemState& other : run.items)
    if (other.res.kind == DialogItemKind::Radio && other.res.group == item.res.group &&
        other.enabled)
      set.push_back(&other);
  auto at = std::find(set.begin(), set.end(), &item);
  // A disabled item is not in the set, and a set of one has no neighbour.
  if (at == set.end() || set.size() < 2) return nullptr;
  int n = static_cast<int>(set.size());
  int i = static_cast<int>(at - set.begin());
  // The second modulo brings a negative remainder back into range: from the first of three radios,
  // step -1 gives -1, then 2, the last one.
  return set[((i + step) % n + n) % n];
}

bool RadioKey(DialogRun& run, DialogItemState& item, uint16_t key) {
  if (key == kKeySpace) {
    ChooseRadio(run, item);
    return true;
  }
  int step = (key == kKeyUp || key == kKeyLeft)      ? -1
             : (key == kKeyDown || key == kKeyRight) ? 1
                                                     : 0;
  if (!step) return false;
  DialogItemState* next = NeighbourRadio(run, item, step);
  // Without a neighbour the arrow is still used up, so it does not leave the radio set.
  if (next) {
    ChooseRadio(run, *next);
    // The pointer leads into run.items, so its distance from the start is the item's index.
    run.focus = static_cast<int>(next - run.items.data());
  }
  return true;
}

bool ListKey(DialogItemState& item, uint16_t key) {
  int count = static_cast<int>(item.entries.size());
  int page = ListRows(item);
  // An empty list still claims its movement keys and Space, and leaves before anything indexes the
  // marks or entries.
  if (count == 0)
    return key == kKeyUp || key == kKeyDown || key == kKeyPgUp || key == kKeyPgDn ||
           key == kKeyHome || key == kKeyEnd || key == kKeySpace;
  // A selection of -1 becomes 0, which makes the marks lookup below valid.
  int sel = std::max(0, item.selection);
  switch (key) {
    case kKeySpace:
      // In a plain list Space is left unused and goes back to OnKey.
      if (item.res.kind != DialogItemKind::MarkListBox) return false;
      item.marks[sel] = !item.marks[sel];
      break;
    default: {
      // Scroll keys come first; a key that is not one of them is tried as a letter that jumps to
      // an entry by its initial.
      if (MoveByScrollKey(key, page, count - 1, true, sel)) break;
      char letter = KeyLetter(key, false);
      if (!letter) return false;
      sel = NextByInitial(sel, count, letter,
                          [&item](int i) -> const std::string& { return item.entries[i]; });
    }
  }
  item.selection = std::clamp(sel, 0, count - 1);
  KeepListSelectionVisible(item);
  return true;
}

}  // namespace

bool ItemFocusable(const DialogItemState& item) {
  if (!item.enabled) return false;
  switch (item.res.kind) {
    case DialogItemKind::Label:
    case DialogItemKind::Group:
      return false;
    default:
      return true;
  }
}

void PrepareDialogItem(DialogItemState& item) {
  const DialogItemRes& r = item.res;
  item.label = ParseHotText(r.text);
  item.enabled = r.enabled;
  // The prompt takes its own length and one blank: "Name:" at column 2 puts the field at column 8.
  // Without a prompt the field starts at the item's column.
  int promptCols = item.label.shown.empty() ? 0 : static_cast<int>(item.label.shown.size()) + 1;
  if (IsEntry(item)) {
    item.fieldCol = r.col + promptCols;
    // Width and limit fill in for each other. Width 0 with limit 8 gives 8 for both, width 20 with
    // limit 0 gives 20 for both, and with neither set both take the default width.
    item.fieldWidth = r.width > 0 ? r.width : r.maxLength > 0 ? r.maxLength : kDefaultEntryWidth;
    item.maxLength = r.maxLength > 0 ? r.maxLength : item.fieldWidth;
    // Room for the longest text from the start, so that typing a pass
    // phrase never leaves copies of it in memory given back on the way
    // (the dialog overwrites the field when it closes).
    if (r.kind == DialogItemKind::Password) item.text.reserve(size_t(item.maxLength) + 1);
  } else if (IsList(item)) {
    item.fieldCol = r.col;
    item.fieldWidth = r.width > 0 ? r.width : kDefaultListWidth;
    // A heading takes the item's own row and pushes the entries one row down.
    item.listRow = r.row + (item.label.shown.empty() ? 0 : 1);
  }
}

// Gives the place and cells of each label line. Painting and erasing both use it, so the cells
// blanked are the ones that were drawn. It needs the window when the label has no width of its
// own.
std::vector<LabelLine> LayoutLabel(const DialogRun& run, const DialogItemState& item,
                                   uint8_t attr) {
  const DialogItemRes& r = item.res;
  // Centred lines are centred over the label's width, or over the rest of
  // the dialog's width from the label's column.
  int area = r.width > 0 ? r.width : std::max(1, ViewCols(run.win) - r.col);
  std::vector<LabelLine> out;
  int row = r.row;
  for (BoxLine& line : LayoutBoxText(item.label.shown, attr, 0)) {
    LabelLine l;
    l.row = row++;
    // Measured before the cells are moved out below.
    int width = static_cast<int>(line.cells.size());
    // A centred line of 7 in an area of 20 starts 6 columns in; a line wider than the area starts
    // at the label's column.
    l.col = r.col + (line.centred ? std::max(0, (area - width) / 2) : 0);
    l.cells = std::move(line.cells);
    out.push_back(std::move(l));
  }
  return out;
}

// Cuts the text to the entry's limit and puts the cursor behind its last character. A long text
// therefore shows its end: 25 characters in a field of 10 with a limit of 30 give scroll 16.
void SetEntryText(DialogItemState& item, const std::string& text) {
  item.text = text.substr(0, static_cast<size_t>(std::max(0, item.maxLength)));
  item.cursor = static_cast<int>(item.text.size());
  item.scroll = 0;
  KeepCursorVisible(item);
}

// Scrolls no further than needed: with 5 rows, top 0 and selection 7, top becomes 3 and the
// selection is on the last row. No selection puts the list back at its start.
void KeepListSelectionVisible(DialogItemState& item) {
  int rows = ListRows(item);
  if (item.selection < 0) {
    item.top = 0;
    return;
  }
  if (item.selection < item.top) item.top = item.selection;
  if (item.selection >= item.top + rows) item.top = item.selection - rows + 1;
}

// The item belongs to the set being cleared, so it is marked after the loop. Disabled radios are
// cleared too, which leaves one chosen radio in the group.
void ChooseRadio(DialogRun& run, DialogItemState& item) {
  for (DialogItemState& other : run.items)
    if (other.res.kind == DialogItemKind::Radio && other.res.group == item.res.group)
      other.chosen = false;
  item.chosen = true;
}

// True means the item used the key; on false OnKey goes on to button letters and the program-wide
// keys. Enter, Tab, Esc and Alt letters are handled before this is reached.
bool ItemKey(DialogRun& run, DialogItemState& item, uint16_t key) {
  switch (item.res.kind) {
    case DialogItemKind::Entry:
    case DialogItemKind::Password:
      return EntryKey(run, item, key);
    case DialogItemKind::Radio:
      return RadioKey(run, item, key);
    case DialogItemKind::ListBox:
    case DialogItemKind::MarkListBox:
      return ListKey(item, key);
    case DialogItemKind::Button:
      if (key == kKeySpace) {
        ChooseDialogItem(run, item.res.id);
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool ItemPaste(DialogRun& run, DialogItemState& item, const std::string& utf8) {
  if (!IsEntry(item)) return false;
  // Held in a local because EntryEdit takes a view of the text, which must stay alive through the
  // call.
  PastedText pasted = PastedTextOf(utf8);
  return EntryEdit(run, item, 0, pasted.text, pasted.leftOut);
}

bool ItemContains(const DialogItemState& item, int row, int col) {
  const DialogItemRes& r = item.res;
  switch (r.kind) {
    case DialogItemKind::Entry:
    case DialogItemKind::Password:
      // The prompt counts as part of the entry, so a click on it focuses the field.
      return row == r.row && col >= r.col && col < item.fieldCol + item.fieldWidth;
    case DialogItemKind::Radio:
      return row == r.row && col >= r.col &&
             col < r.col + 4 + static_cast<int>(item.label.shown.size());
    case DialogItemKind::Button:
      return row == r.row && col >= r.col && col < r.col + ButtonWidth(item);
    case DialogItemKind::ListBox:
    case DialogItemKind::MarkListBox:
      // Rows start at listRow, which leaves the heading out. OnMouse relies on this when it turns
      // the row into an entry number, as a row above would give one before the first entry in
      // view.
      return row >= item.listRow && row < item.listRow + ListRows(item) && col >= r.col &&
             col < r.col + item.fieldWidth;
    default:
      return false;
  }
}

void PaintDialogItem(const DialogRun& run, int index) {
  const DialogItemState& item = run.items[index];
  const DialogItemRes& r = item.res;
  WinHandle w = run.win;
  bool focused = Focused(run, item);
  uint8_t text = item.enabled ? KitColour(kPalDialogText) : KitDisabledColour(kPalDialogText);
  // On a disabled item the hot letter takes the text colour and does not stand out.
  uint8_t hot = item.enabled ? KitColourOn(kPalDialogHot, kPalDialogText) : text;
  uint8_t field = item.enabled ? KitColour(kPalDialogField) : KitDisabledColour(kPalDialogField);
  switch (r.kind) {
    case DialogItemKind::Label: {
      std::vector<LabelLine> lines = LayoutLabel(run, item, text);
      for (const LabelLine& line : lines)
        for (size_t k = 0; k < line.cells.size(); ++k)
          WriteText(w, line.row, line.col + static_cast<int>(k),
                    std::string(1, static_cast<char>(line.cells[k].ch)), line.cells[k].attr);
      // The hot letter of a plain label sits on its first line.
      if (item.label.hotIndex >= 0 && !lines.empty() &&
          item.label.hotIndex < static_cast<int>(lines[0].cells.size()))
        WriteText(w, lines[0].row, lines[0].col + item.label.hotIndex,
                  item.label.shown.substr(item.label.hotIndex, 1), hot);
      break;
    }
    case DialogItemKind::Group:
      // The corners are inclusive, hence the -1: height 5 at row 2 covers rows 2 to 6. A minimum
      // of 2 each way keeps opposite edges apart.
      DrawBox(w, r.row, r.col, r.row + std::max(2, r.height) - 1, r.col + std::max(2, r.width) - 1,
              text, item.label.shown);
      break;
    case DialogItemKind::Entry:
    case DialogItemKind::Password: {
      if (!item.label.shown.empty()) WriteHotText(w, r.row, r.col, item.label, text, hot);
      // Blanks the whole field first, so that a text that got shorter leaves nothing behind.
      FillRow(w, r.row, item.fieldCol, item.fieldWidth, ' ', field);
      // substr throws when its start lies past the end, so the scroll offset is held to the text's
      // length.
      std::string shown = item.text.substr(std::min(item.text.size(), size_t(item.scroll)),
                                           static_cast<size_t>(item.fieldWidth));
      // Replaced after the cut, so there is one star for each character in view.
      if (r.kind == DialogItemKind::Password) shown.assign(shown.size(), kPasswordShown);
      WriteText(w, r.row, item.fieldCol, shown, field);
      break;
    }
    case DialogItemKind::Radio: {
      uint8_t attr = focused ? KitColour(kPalDialogSelect) : text;
      std::string mark = std::string("(") + (item.chosen ? kRadioChosen : ' ') + ") ";
      WriteText(w, r.row, r.col, mark, text);
      // The mark is four columns wide, which is where the label starts; ItemContains and FitSize
      // count the same four.
      WriteHotText(w, r.row, r.col + 4, item.label, attr, focused ? attr : hot);
      break;
    }
    case DialogItemKind::Button: {
      int width = ButtonWidth(item);
      // Disabled is tested before focused, so a disabled button does not show the focus colours.
      uint8_t attr = !item.enabled ? KitDisabledColour(kPalButton)
                     : focused     ? KitColourOn(kPalButtonFocusFg, kPalButtonFocus)
                                   : KitColour(kPalButton);
      uint8_t hotAttr =
          item.enabled ? KitColourOn(kPalButtonHot, focused ? kPalButtonFocus : kPalButton) : attr;
      FillRow(w, r.row, r.col, width, ' ', attr);
      WriteText(w, r.row, r.col, "[", attr);
      WriteText(w, r.row, r.col + width - 1, "]", attr);
      // Centres the label: "OK" in a width of 10 starts at column 4 of the button. The minimum of
      // 1 keeps a long label off the opening bracket.
      int textCol = r.col + std::max(1, (width - static_cast<int>(item.label.shown.size())) / 2);
      WriteHotText(w, r.row, textCol, item.label, attr, hotAttr);
      break;
    }
    case DialogItemKind::ListBox:
    case DialogItemKind::MarkListBox: {
      if (!item.label.shown.empty()) WriteHotText(w, r.row, r.col, item.label, text, hot);
      bool marks = r.kind == DialogItemKind::MarkListBox;
      // Without the focus the selected entry stays recognisable by its text colour on the field's
      // background.
      uint8_t selectAttr =
          focused ? KitColour(kPalDialogSelect) : KitColourOn(kPalDialogHot, kPalDialogField);
      for (int k = 0; k < ListRows(item); ++k) {
        int i = item.top + k;
        int row = item.listRow + k;
        bool selected = i == item.selection && item.enabled;
        uint8_t attr = selected ? selectAttr : field;
        FillRow(w, row, r.col, item.fieldWidth, ' ', attr);
        // Comes after the fill, so that rows below the last entry are blanked too.
        if (i >= static_cast<int>(item.entries.size())) continue;
        int col = r.col + 1;
        // One column stays free on each side, the right one for the scroll marks. A field of 20
        // leaves 18 for the text, or 16 in a mark list.
        int room = item.fieldWidth - 2;
        if (marks) {
          if (item.marks[i]) FillRow(w, row, col, 1, kMarkGlyph, attr);
          col += kMarkColumns;
          room -= kMarkColumns;
        }
        // A negative room would turn into a huge length in substr and spill the entry out of its
        // field.
        if (room > 0) WriteText(w, row, col, item.entries[i].substr(0, room), attr);
      }
      int rows = ListRows(item), right = r.col + item.fieldWidth - 1;
      // Drawn after the rows, whose fill would wipe them out. With 10 entries in 5 rows, top 2
      // shows both marks and top 5 just the upper one.
      if (item.top > 0) FillRow(w, item.listRow, right, 1, kMoreAbove, field);
      if (item.top + rows < static_cast<int>(item.entries.size()))
        FillRow(w, item.listRow + rows - 1, right, 1, kMoreBelow, field);
      break;
    }
  }
}

void PlaceDialogCursor(const DialogRun& run) {
  if (!run.win) return;
  if (run.focus >= 0) {
    const DialogItemState& item = run.items[run.focus];
    if (IsEntry(item)) {
      // In a full field the cursor stands one past the last column, so it is held back: width 8
      // and cursor 8 give column offset 7.
      int col = item.fieldCol + std::min(item.cursor - item.scroll, item.fieldWidth - 1);
      SetWindowCursor(run.win, item.res.row, col, true);
      return;
    }
  }
  // With the focus on anything but an entry, or nowhere, the cursor is switched off.
  SetWindowCursor(run.win, 0, 0, false);
}

void PaintDialog(DialogRun& run) {
  if (!run.win) return;
  // Group boxes first, so that the items inside them are drawn over them.
  for (size_t i = 0; i < run.items.size(); ++i)
    if (run.items[i].res.kind == DialogItemKind::Group) PaintDialogItem(run, static_cast<int>(i));
  for (size_t i = 0; i < run.items.size(); ++i)
    if (run.items[i].res.kind != DialogItemKind::Group) PaintDialogItem(run, static_cast<int>(i));
  // The cursor is placed once all items are drawn, and the screen is refreshed a single time at
  // the end.
  PlaceDialogCursor(run);
  RefreshScreen();
}
