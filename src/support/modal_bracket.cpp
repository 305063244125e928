#include "support/modal_bracket.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "config/session.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "kit/window.h"
#include "support/help_context.h"

namespace {
MainWindowLook gLook;
constexpr uint8_t kGreyOnBlue = 0x17;
constexpr uint8_t kGrey = 0x07;
WinHandle gBracketWindow = 0;
bool gInfoShowing = false;

// Free memory in bytes as the system reports it.
unsigned long FreeMemoryBytes() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  unsigned long kb = 0;
  while (in >> key >> kb) {
    if (key == "MemAvailable:") return kb * 1024;
    in.ignore(256, '\n');
  }
  return 0;
}
}  // namespace

uint16_t WaitForAnyKey() {
  for (;;) {
    uint16_t key = WaitForKey();
    CommandHandler bound = BoundKeyHandler(key);
    if (!bound || ScriptExhausted()) return key;
    bound();
  }
}

void SetMainWindowLook(const MainWindowLook& look) {
  gLook = look;
}

void ModalBracketBegin() {
  WinHandle w = ActiveWindow();
  gBracketWindow = w;
  if (!w) return;
  if (w == DesktopWindow()) {
    if (gLook.greyOut)
      gLook.greyOut();
    else
      RecolourWindow(w, uint8_t((gState.palette.entry[0] & 0xF0) | kGrey));
  } else {
    RecolourWindow(w, kGreyOnBlue);
  }
  RefreshScreen();
}

void ModalBracketEnd() {
  WinHandle w = ActiveWindow();
  if (!w) return;
  if (w == DesktopWindow()) {
    if (gLook.restore) gLook.restore();
  } else {
    const uint8_t* pal = KitPalette();
    uint8_t attr = pal ? uint8_t(pal[0] | pal[1]) : 0x1F;
    RecolourWindow(w, attr);
  }
  RedrawScreen();
  ReactivateWindow(w);
}

void MiscInformationBox() {
  if (gInfoShowing) return;
  gInfoShowing = true;
  WindowOptions o;
  // The top-left corner below the menu bar row.
  o.top = kDesktopTop;
  o.left = 0;
  o.bottom = kDesktopTop + 5;
  o.right = 32;
  o.frameAttr = 0x4E;
  o.textAttr = 0x4F;
  o.title = " Misc. Information ";
  WinHandle w = OpenWindow(o);
  // A box above whatever is open: the bar on row 0 stays the one of the
  // window below (the message window's own menu over a message).
  SetWindowModal(w, true);
  std::vector<std::string> lines;
  char buf[80];
  snprintf(buf, sizeof buf, "%lu Kb", FreeMemoryBytes() / 1000);
  lines.push_back(buf);
  snprintf(buf, sizeof buf, "Screen #%.0u", unsigned(TopHelpContext()));
  lines.push_back(buf);
  if (DialogActive()) {
    unsigned item = DialogCurrentItem();
    snprintf(buf, sizeof buf, "Dialog Item #%.0u - %X", item, item);
    lines.push_back(buf);
  }
  unsigned help = HelpItem();
  snprintf(buf, sizeof buf, "Help Item #%.0u - %X", help, help);
  lines.push_back(buf);
  int width = ViewCols(w);
  for (size_t i = 0; i < lines.size() && int(i) < ViewRows(w); ++i) {
    int col = (width - int(lines[i].size())) / 2;
    WriteText(w, int(i), col < 0 ? 0 : col, lines[i]);
  }
  RedrawScreen();
  // F12 itself then finds the box showing and does nothing.
  WaitForAnyKey();
  CloseWindow(w);
  RedrawScreen();
  gInfoShowing = false;
}
