// Fixture of the kit core tests: the kit on the memory backend, 25 x 80,
// with a script-exhausted handler that records instead of aborting.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/event.h"
#include "kit/keys.h"
#include "kit/screen.h"
#include "kit/window.h"

inline int gExhaustedCalls = 0;
inline void CountExhausted() {
  ++gExhaustedCalls;
}

class KitCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gExhaustedCalls = 0;
    KitStartOptions options;
    options.backend = BackendKind::Memory;
    options.title = "Main";
    desktop = KitStart(options);
    ASSERT_NE(desktop, 0);
    SetScriptExhaustedHandler(CountExhausted);
  }
  void TearDown() override {
    KitStop();
    SetScriptExhaustedHandler(nullptr);
  }

  // Window options of the given screen rectangle (frame included).
  static WindowOptions Rect(int top, int left, int bottom, int right) {
    WindowOptions o;
    o.top = top;
    o.left = left;
    o.bottom = bottom;
    o.right = right;
    return o;
  }

  // A bare window (no frame) of the given screen rectangle.
  static WinHandle OpenBare(int top, int left, int bottom, int right) {
    WindowOptions o = Rect(top, left, bottom, right);
    o.frame = false;
    return OpenWindow(o);
  }

  // Screen row text between two columns.
  static std::string Row(int row, int from = 0, int to = 79) {
    return ScreenLines().at(row).substr(from, to - from + 1);
  }

  WinHandle desktop = 0;
};
