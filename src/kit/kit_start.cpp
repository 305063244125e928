// Start-up and shutdown of the kit, the desktop window, the colour scheme,
// the menu bar shown on row 0, and the suspension around child programs.
#include <array>
#include <cstring>

#include "kit/event.h"
#include "kit/event_internal.h"
#include "kit/screen_backend.h"
#include "kit/window_internal.h"

namespace {

constexpr size_t kPaletteSize = 55;

// The colour scheme used until the program installs its own.
constexpr std::array<uint8_t, kPaletteSize> kDefaultPalette = {
    0x10, 0x0F, 0x0F, 0x70, 0x0F, 0x08, 0x0E, 0x20, 0x0E, 0x01, 0x70, 0x30, 0x30, 0x70,
    0x0E, 0x00, 0x0F, 0x0E, 0x0F, 0x00, 0x00, 0x07, 0x1F, 0x1F, 0x71, 0x1E, 0x1E, 0x1F,
    0x1F, 0x71, 0x1E, 0x70, 0x00, 0x00, 0x0E, 0x0F, 0x80, 0x0E, 0x10, 0x0F, 0x71, 0x1F,
    0x1F, 0x1F, 0x07, 0x1F, 0x1F, 0x3E, 0x70, 0x4E, 0x4F, 0x3F, 0x1F, 0x07, 0x07,
};

std::array<uint8_t, kPaletteSize> gPalette = kDefaultPalette;
WinHandle gDesktop = 0;
uint16_t gMainMenuBar = 0;
bool gStopping = false;

}  // namespace

WinHandle KitStart(const KitStartOptions& options) {
  if (ScreenStarted()) KitStop();
  if (!ScreenStart(options.backend, options.rows, options.cols)) return 0;
  gPalette = kDefaultPalette;
  if (options.palette != nullptr) std::memcpy(gPalette.data(), options.palette, kPaletteSize);
  gMainMenuBar = options.menuBar;
  ClearEventQueue();
  SetScreenComposer(ComposeScreen);
  WindowOptions desktop;
  desktop.top = kDesktopTop;
  desktop.left = 0;
  desktop.bottom = ScreenRows() - 1;
  desktop.right = ScreenCols() - 1;
  desktop.frame = true;
  // The main window's colours: background entry 0 with text entry 1, frame 0 with 18.
  desktop.textAttr = static_cast<uint8_t>(gPalette[0] | gPalette[1]);
  desktop.frameAttr = static_cast<uint8_t>(gPalette[0] | gPalette[18]);
  desktop.title = options.title;
  desktop.keyTable = options.mainKeyTable;
  desktop.windowMenu = options.mainWindowMenu;
  gDesktop = OpenWindow(desktop);
  RedrawScreen();
  return gDesktop;
}

void KitStop() {
  gStopping = true;
  CloseAllWindows();
  gStopping = false;
  gDesktop = 0;
  gMainMenuBar = 0;
  ClearEventQueue();
  ResetCommandTables();
  ResetEventLoopState();
  SetScreenComposer(nullptr);
  ScreenSetPointerBusy(false);
  ScreenStop();
}

bool KitStopping() {
  return gStopping;
}
WinHandle DesktopWindow() {
  return WindowExists(gDesktop) ? gDesktop : 0;
}
const uint8_t* KitPalette() {
  return gPalette.data();
}

void KitSuspend() {
  ScreenSuspend();
}

void KitSuspendedKeyWait(const std::string& prompt) {
  ScreenSuspendedKeyWait(prompt);
}

void KitResume() {
  ScreenResume();
  ScreenInvalidate();
  RedrawScreen();
}

uint16_t CurrentMenuBar() {
  WinHandle top = TopLevelWindow();
  if (top == 0) return gMainMenuBar;
  const WindowOptions& o = WindowOptionsOf(top);
  if (o.menuBar != 0) return o.menuBar;
  // A window that starts on row 0 (the screen of a child program) owns the
  // whole screen: no bar is drawn over it, and no menu opens under it.
  if (o.top <= 0 && top != DesktopWindow()) return 0;
  return gMainMenuBar;
}

void SetMainMenuBar(uint16_t menuNumber) {
  gMainMenuBar = menuNumber;
}
uint16_t MainMenuBar() {
  return gMainMenuBar;
}
