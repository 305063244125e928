// A started kit on the memory backend for the widget tests: scripted keys in,
// screen text out. When the script is used up while a widget waits, the
// screen is kept as it stood then (the first time), and the widget's loop
// ends as if cancelled, so a test can look at an open widget.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/event.h"
#include "kit/screen.h"
#include "kit/widgets.h"
#include "kit/window.h"

inline std::vector<std::string>& ScriptEndScreen() {
  static std::vector<std::string> lines;
  return lines;
}

inline std::vector<std::vector<uint8_t>>& ScriptEndAttrs() {
  static std::vector<std::vector<uint8_t>> attrs;
  return attrs;
}

inline bool& ScriptEndTaken() {
  static bool taken = false;
  return taken;
}

inline void KeepScreenAtScriptEnd() {
  if (ScriptEndTaken()) return;
  ScriptEndTaken() = true;
  ScriptEndScreen() = ScreenLines();
  ScriptEndAttrs().assign(ScreenRows(), std::vector<uint8_t>(ScreenCols()));
  for (int r = 0; r < ScreenRows(); ++r)
    for (int c = 0; c < ScreenCols(); ++c) ScriptEndAttrs()[r][c] = ScreenAttr(r, c);
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitStartOptions o;
    o.backend = BackendKind::Memory;
    o.rows = 25;
    o.cols = 80;
    o.title = "Widget test";
    desktop = KitStart(o);
    ASSERT_NE(desktop, 0);
    InstallKitWidgets();
    ScriptEndTaken() = false;
    ScriptEndScreen().clear();
    SetScriptExhaustedHandler(&KeepScreenAtScriptEnd);
  }
  void TearDown() override {
    SetScriptExhaustedHandler(nullptr);
    KitStop();
    ResetKitWidgets();
  }
  // The screen as it stood when the script ran out.
  const std::vector<std::string>& Seen() const { return ScriptEndScreen(); }
  uint8_t SeenAttr(int row, int col) const { return ScriptEndAttrs().at(row).at(col); }
  // The first row of the seen screen that holds text, or -1.
  int SeenRowWith(const std::string& text) const {
    for (size_t r = 0; r < Seen().size(); ++r)
      if (Seen()[r].find(text) != std::string::npos) return static_cast<int>(r);
    return -1;
  }
  // Handles events until the script is used up.
  void DispatchScript() {
    while (ScriptRemaining() > 0 && DispatchNextEvent(-1)) {
    }
  }
  WinHandle desktop = 0;
};
