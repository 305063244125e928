// Message boxes: text, an optional symbol, a row of buttons.
#include "kit/msgbox.h"

#include <algorithm>

#include "kit/box_text.h"
#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/hot_text.h"
#include "kit/keys.h"
#include "kit/kit_colours.h"
#include "kit/modal_loop.h"

namespace {

// The symbol takes this many columns at the left of the text.
constexpr int kSymbolColumns = 4;
constexpr int kButtonGap = 2;
constexpr int kMarginCols = 1;

// The text still carries its '&' mark. The answer is read only for the fixed sets; a choice box
// reports the button's index instead.
struct BoxButton {
  std::string text;
  BoxAnswer answer;
};

std::vector<BoxButton> ButtonsOf(ButtonSet set) {
  switch (set) {
    case ButtonSet::Ok:
      return {{"&OK", BoxAnswer::Ok}};
    case ButtonSet::OkCancel:
      return {{"&OK", BoxAnswer::Ok}, {"&Cancel", BoxAnswer::Cancel}};
    case ButtonSet::YesNo:
      return {{"&Yes", BoxAnswer::Yes}, {"&No", BoxAnswer::No}};
    case ButtonSet::YesNoCancel:
      return {{"&Yes", BoxAnswer::Yes}, {"&No", BoxAnswer::No}, {"&Cancel", BoxAnswer::Cancel}};
    case ButtonSet::RetryCancel:
      return {{"&Retry", BoxAnswer::Retry}, {"&Cancel", BoxAnswer::Cancel}};
    case ButtonSet::AbortRetryIgnore:
      return {{"&Abort", BoxAnswer::Abort},
              {"&Retry", BoxAnswer::Retry},
              {"&Ignore", BoxAnswer::Ignore}};
  }
  // A value outside the enumerators still gets one button, so the list is never empty and RunBox
  // can clamp and wrap indexes over it.
  return {{"&OK", BoxAnswer::Ok}};
}

char SymbolGlyph(int kind) {
  switch (kind) {
    case 1:
      return 'X';  // stop
    case 2:
      return '?';  // question
    case 3:
      return '!';  // exclamation
    default:
      return 'i';  // information
  }
}

// State of one running box, shared by RunBox and the key and mouse hooks. buttons, labels and
// buttonCol run in parallel: index i is the same button in each.
struct Box {
  std::vector<BoxButton> buttons;
  std::vector<HotText> labels;
  std::vector<int> buttonCol;
  int buttonRow = 0;
  int focus = 0;
  int defaultButton = 0;
  WinHandle win = 0;
  bool done = false;
  int chosen = -1;  // the button that ended the box, -1 for Esc
};

// A bracket and a blank on each side of the label make the 4. A label of 2 shown characters takes
// 6 columns: '[' at 0, text at 2 and 3, ']' at 5.
int ButtonWidth(const HotText& t) {
  return static_cast<int>(t.shown.size()) + 4;
}

// Esc gives Cancel where the set has it, else the default button's answer.
BoxAnswer EscapeAnswer(const std::vector<BoxButton>& buttons, int defaultButton) {
  // YesNoCancel gives Cancel whatever the default is; YesNo with default 1 gives No.
  for (const BoxButton& button : buttons)
    if (button.answer == BoxAnswer::Cancel) return BoxAnswer::Cancel;
  return buttons[size_t(defaultButton)].answer;
}

void PaintButtons(const Box& b) {
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    bool focused = static_cast<int>(i) == b.focus;
    uint8_t attr =
        focused ? KitColourOn(kPalButtonFocusFg, kPalButtonFocus) : KitColour(kPalButton);
    uint8_t hot = KitColourOn(kPalButtonHot, focused ? kPalButtonFocus : kPalButton);
    int col = b.buttonCol[i];
    int width = ButtonWidth(b.labels[i]);
    // The fill comes first because it colours the blanks between brackets and label; the later
    // writes go over it.
    FillRow(b.win, b.buttonRow, col, width, ' ', attr);
    WriteText(b.win, b.buttonRow, col, "[", attr);
    WriteText(b.win, b.buttonRow, col + width - 1, "]", attr);
    WriteHotText(b.win, b.buttonRow, col + 2, b.labels[i], attr, hot);
  }
  SetWindowCursor(b.win, 0, 0, false);
  RefreshScreen();
}

// Only records the result and raises the flag handed to RunModalLoop. The window is closed by
// RunBox after the loop, not from inside a hook.
void Answer(Box& b, int chosen) {
  b.chosen = chosen;
  b.done = true;
}

bool OnKey(Box& b, uint16_t key, uint16_t shift) {
  // Keys bound everywhere (F12, Alt-F12, Ctrl-F12) work over dialogs too.
  if (BoundKeyHandler(key)) return false;
  int n = static_cast<int>(b.buttons.size());
  switch (key) {
    case kKeyEnter:
    case kKeySpace:
      Answer(b, b.focus);
      return true;
    case kKeyEsc:
      Answer(b, -1);
      return true;
    case kKeyTab:
    case kKeyRight:
    case kKeyDown:
      b.focus = (b.focus + 1) % n;
      break;
    case kKeyShiftTab:
    case kKeyLeft:
    case kKeyUp:
      // Adding n first keeps the left side of % from going negative: from button 0 of 3, (0 + 3 -
      // 1) % 3 is 2, the last one.
      b.focus = (b.focus + n - 1) % n;
      break;
    default: {
      char letter = KeyLetter(key, true);
      if (!letter) letter = KeyLetter(key, false);
      // A zero letter skips the search. A match ends the box at once without moving the focus, and
      // the first button wins if two share a letter.
      for (int i = 0; letter && i < n; ++i)
        if (HotLetter(b.labels[i]) == letter) {
          Answer(b, i);
          return true;
        }
      if (IsPassedOn(key)) return false;
    }
  }
  PaintButtons(b);
  return true;
}

// Uses up every click, also those beside the buttons. A button of width 6 at column 10 answers for
// columns 10 to 15; the gap after it belongs to none.
bool OnMouse(Box& b, const Event& ev, int row, int col) {
  if (row != b.buttonRow) return true;
  for (size_t i = 0; i < b.buttons.size(); ++i)
    if (col >= b.buttonCol[i] && col < b.buttonCol[i] + ButtonWidth(b.labels[i])) {
      Answer(b, int(i));
      break;
    }
  return true;
}

// Shows the box with these buttons; the index of the one chosen, -1 for Esc
// (also when no box can be shown).
int RunBox(const MessageBoxRequest& request, std::vector<BoxButton> buttons) {
  Box b;
  b.buttons = std::move(buttons);
  int n = static_cast<int>(b.buttons.size());
  // std::clamp needs n to be at least 1: ButtonsOf gives at least one button, and ShowChoiceBox
  // returns early on an empty list.
  b.defaultButton = std::clamp(request.defaultButton, 0, n - 1);
  b.focus = b.defaultButton;
  // Starts one gap short, as n buttons have n - 1 gaps: widths 6 and 10 give -2 + 8 + 12 = 18.
  int buttonsWidth = -kButtonGap;
  for (const BoxButton& button : b.buttons) {
    b.labels.push_back(ParseHotText(button.text));
    buttonsWidth += ButtonWidth(b.labels.back()) + kButtonGap;
  }
  if (!ScreenStarted()) return -1;

  int symbolCols = request.symbol ? kSymbolColumns : 0;
  // Takes off the frame, both margins and the symbol: 80 columns with a symbol leave 72 for text.
  int maxText = ScreenCols() - 2 - 2 * kMarginCols - symbolCols;
  uint8_t textAttr = KitColour(kPalBoxText);
  std::vector<BoxLine> lines = LayoutBoxText(request.body, textAttr, maxText);
  int textWidth = 0;
  for (const BoxLine& line : lines) textWidth = std::max(textWidth, int(line.cells.size()));
  int inside =
      std::max({textWidth + symbolCols, buttonsWidth, static_cast<int>(request.title.size()) + 2}) +
      2 * kMarginCols;
  // A box of a given width wraps its text to fit.
  if (request.width > 0) {
    // The requested width includes the frame, hence the 2, and gives way to a wider button row.
    // The text is laid out again because the line count, and so the height, follows from this
    // width.
    inside = std::max(request.width - 2, buttonsWidth + 2 * kMarginCols);
    lines = LayoutBoxText(request.body, textAttr, inside - 2 * kMarginCols - symbolCols);
  }
  inside = std::min(inside, ScreenCols() - 2);
  // A blank row above and below the text, then the buttons.
  int textRows = static_cast<int>(lines.size());
  // The 3 rows are the two blank ones and the buttons. A symbol keeps one text row even when the
  // body is empty.
  int insideRows = std::max(textRows, request.symbol ? 1 : 0) + 3;
  insideRows = std::min(insideRows, ScreenRows() - 2);
  int height = insideRows + 2, width = inside + 2;

  WindowOptions o = CentredBoxOptions(height, width, KitColour(kPalBoxFrame), textAttr);
  o.title = request.title;
  b.win = OpenWindow(o);
  if (!b.win) return -1;
  ClearWindow(b.win);

  if (request.symbol) {
    std::string glyph = std::string(" ") + SymbolGlyph(request.symbolKind) + " ";
    WriteText(b.win, 1, kMarginCols, glyph, KitColour(kPalBoxSymbol));
  }
  int textCol = kMarginCols + symbolCols;
  int textArea = inside - textCol - kMarginCols;
  // Lines that do not fit are dropped so the blank row and the buttons stay visible: with 23
  // inside rows, text fills rows 1 to 20, row 21 is blank and the buttons are on row 22.
  for (int r = 0; r < textRows && 1 + r < insideRows - 2; ++r) {
    const BoxLine& line = lines[r];
    int width0 = static_cast<int>(line.cells.size());
    int col = textCol + (line.centred ? std::max(0, (textArea - width0) / 2) : 0);
    for (int k = 0; k < width0; ++k)
      WriteText(b.win, 1 + r, col + k, std::string(1, static_cast<char>(line.cells[k].ch)),
                line.cells[k].attr);
  }
  b.buttonRow = insideRows - 1;
  int col = std::max(0, (inside - buttonsWidth) / 2);
  for (const HotText& label : b.labels) {
    b.buttonCol.push_back(col);
    col += ButtonWidth(label) + kButtonGap;
  }
  WindowHooks hooks;
  // The hooks hold a reference to the local b, so the window must be closed before this function
  // returns.
  hooks.onKey = [&b](uint16_t key, uint16_t shift) { return OnKey(b, key, shift); };
  hooks.onMouse = [&b](const Event& ev, int r, int c) { return OnMouse(b, ev, r, c); };
  SetWindowHooks(b.win, hooks);
  KeepBoxPlacedOnResize(b.win);
  PaintButtons(b);
  if (request.beep) ScreenBeep();
  // When the loop reports failure, any choice already recorded is replaced by the Esc result.
  if (!RunModalLoop(b.win, b.done)) b.chosen = -1;
  CloseModalWindow(b.win);
  return b.chosen;
}

}  // namespace

BoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
  std::vector<BoxButton> buttons = ButtonsOf(request.buttons);
  // The same clamp as in RunBox, repeated because RunBox returns only an index; both must agree
  // for Esc to give the answer of the button that was the default.
  int defaultButton = std::clamp(request.defaultButton, 0, int(buttons.size()) - 1);
  int chosen = RunBox(request, buttons);
  return chosen < 0 ? EscapeAnswer(buttons, defaultButton) : buttons[size_t(chosen)].answer;
}

int ShowChoiceBox(const MessageBoxRequest& request, const std::vector<std::string>& texts) {
  std::vector<BoxButton> buttons;
  for (const std::string& t : texts) buttons.push_back({t, BoxAnswer::Ok});
  if (buttons.empty()) return -1;
  return RunBox(request, std::move(buttons));
}
