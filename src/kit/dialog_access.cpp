// The access functions that item handlers use on the running dialog.
#include <algorithm>

#include "kit/dialog_state.h"

namespace {

// Looks only in the innermost running dialog, so an id that belongs to a dialog beneath it is not
// found. The result is null without a running dialog or a matching item, and the callers turn that
// into a default value or no action.
DialogItemState* Item(uint16_t id) {
  DialogRun* run = InnermostDialog();
  return run ? FindDialogItem(*run, id) : nullptr;
}

// While the fill handler runs the dialog has no window yet, so setters called there just change
// the state, and the first PaintDialog shows it.
void Repaint() {
  DialogRun* run = InnermostDialog();
  if (run && run->win && !run->done) PaintDialog(*run);
}

bool IsList(const DialogItemState& item) {
  return item.res.kind == DialogItemKind::ListBox || item.res.kind == DialogItemKind::MarkListBox;
}

// Blanks the cells a label's text covered, before it changes.
void EraseLabel(const DialogItemState& item) {
  // The layout is worked out from the label still stored in the item, so this has to run before
  // the label is replaced.
  DialogRun* run = InnermostDialog();
  if (!run || !run->win) return;
  uint8_t blank = WindowTextAttr(run->win);
  for (const LabelLine& line : LayoutLabel(*run, item, blank))
    FillRow(run->win, line.row, line.col, static_cast<int>(line.cells.size()), ' ', blank);
}

}  // namespace

std::string DialogText(uint16_t item) {
  DialogItemState* it = Item(item);
  if (!it) return std::string();
  switch (it->res.kind) {
    case DialogItemKind::Entry:
    case DialogItemKind::Password:
      return it->text;
    case DialogItemKind::ListBox:
    case DialogItemKind::MarkListBox:
      // A list without a valid selection, such as an empty one with -1, gives an empty text.
      if (it->selection < 0 || it->selection >= static_cast<int>(it->entries.size())) return "";
      return it->entries[it->selection];
    default:
      return it->label.shown;
  }
}

int DialogTextLimit(uint16_t item) {
  DialogItemState* it = Item(item);
  if (!it) return 0;
  bool entry = it->res.kind == DialogItemKind::Entry || it->res.kind == DialogItemKind::Password;
  return entry ? it->maxLength : 0;
}

void SetDialogText(uint16_t item, const std::string& text) {
  DialogItemState* it = Item(item);
  if (!it) return;
  switch (it->res.kind) {
    case DialogItemKind::Entry:
    case DialogItemKind::Password:
      SetEntryText(*it, text);
      break;
    case DialogItemKind::Label:
      // A text set at run time is shown as it is, with no hot letter.
      EraseLabel(*it);
      // Painting a label writes just the cells of its new text, so a shorter text would leave the
      // tail of the old one without the erase above. The -1 keeps PaintDialogItem from drawing a
      // hot letter.
      it->label = HotText{text, -1, ""};
      break;
    case DialogItemKind::ListBox:
    case DialogItemKind::MarkListBox:
      for (size_t i = 0; i < it->entries.size(); ++i)
        if (it->entries[i] == text) {
          it->selection = static_cast<int>(i);
          KeepListSelectionVisible(*it);
        }
      break;
    default:
      it->label = ParseHotText(text);
  }
  Repaint();
}

bool DialogRadio(uint16_t item) {
  DialogItemState* it = Item(item);
  return it && it->res.kind == DialogItemKind::Radio && it->chosen;
}

void SetDialogRadio(uint16_t item) {
  DialogItemState* it = Item(item);
  DialogRun* run = InnermostDialog();
  // A found item implies a running dialog, so run needs no check of its own.
  if (!it || it->res.kind != DialogItemKind::Radio) return;
  ChooseRadio(*run, *it);
  Repaint();
}

void SetDialogFocus(uint16_t item) {
  DialogRun* run = InnermostDialog();
  if (!run) return;
  int i = DialogItemIndex(*run, item);
  if (i < 0 || !ItemFocusable(run->items[i])) return;
  run->focus = i;
  NoteFocusedEntry(*run);
  Repaint();
}

void EnableDialogItem(uint16_t item, bool on) {
  DialogRun* run = InnermostDialog();
  DialogItemState* it = Item(item);
  if (!it) return;
  // Cleared before the focus moves, because MoveDialogFocus skips disabled items and would
  // otherwise count this one as a candidate.
  it->enabled = on;
  if (!on && run->focus >= 0 && &run->items[run->focus] == it) MoveDialogFocus(*run, 1);
  // A dialog that had nothing to focus gets its focus from the first focusable item enabled.
  if (on && run->focus < 0 && ItemFocusable(*it)) run->focus = DialogItemIndex(*run, item);
  Repaint();
}

void SetDialogList(uint16_t item, const std::vector<std::string>& entries) {
  DialogItemState* it = Item(item);
  if (!it || !IsList(*it)) return;
  it->entries = entries;
  // Marks run parallel to the entries and are indexed by entry number when painting and toggling,
  // so both change together.
  it->marks.assign(entries.size(), false);
  it->selection = entries.empty() ? -1 : 0;
  it->top = 0;
  Repaint();
}

std::vector<std::string> DialogList(uint16_t item) {
  DialogItemState* it = Item(item);
  return it ? it->entries : std::vector<std::string>();
}

int DialogListSelection(uint16_t item) {
  DialogItemState* it = Item(item);
  return it && !it->entries.empty() ? it->selection : -1;
}

void SetDialogListSelection(uint16_t item, int index) {
  DialogItemState* it = Item(item);
  // An empty list must leave here, since std::clamp needs an upper bound no lower than 0. With
  // four entries, index 9 becomes 3 and -2 becomes 0.
  if (!it || it->entries.empty()) return;
  it->selection = std::clamp(index, 0, static_cast<int>(it->entries.size()) - 1);
  KeepListSelectionVisible(*it);
  Repaint();
}

std::vector<int> DialogListMarks(uint16_t item) {
  std::vector<int> marks;
  DialogItemState* it = Item(item);
  if (!it) return marks;
  // Indices come out in ascending order: marks of false, true, true give 1 and 2.
  for (size_t i = 0; i < it->marks.size(); ++i)
    if (it->marks[i]) marks.push_back(static_cast<int>(i));
  return marks;
}

void ClearDialogListMarks(uint16_t item) {
  DialogItemState* it = Item(item);
  if (!it) return;
  it->marks.assign(it->entries.size(), false);
  Repaint();
}
