// Enabled commands per window: a window's own settings hold while it is the
// active top-level window and come back when it is active again.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "kit/menu.h"

namespace {

constexpr uint16_t kReplace = 901, kMax = 902;

TEST_F(KitCoreTest, AWindowsOwnCommandSettingsHoldOnlyWhileItIsActive) {
  int ran = 0;
  RegisterCommand(kReplace, [&] { ++ran; });
  KeyTableRes keys{77, "keys", {{kKeyF2, kReplace}}};
  RegisterKeyTable(keys);
  WindowOptions o = Rect(2, 2, 10, 40);
  o.keyTable = 77;
  WinHandle reference = OpenWindow(o);
  WinHandle editing = OpenWindow(o);
  EnableWindowCommand(reference, kReplace, false);
  EnableWindowCommand(reference, kMax, false);

  ActivateWindow(editing);
  EXPECT_TRUE(CommandEnabled(kReplace));
  ActivateWindow(reference);
  EXPECT_FALSE(CommandEnabled(kReplace));
  EXPECT_FALSE(CommandEnabled(kMax));
  ScriptKeys("<F2>");
  DispatchNextEvent(0);
  EXPECT_EQ(ran, 0) << "a key bound to a command its window switched off does nothing";

  // A modal box above the window keeps its settings in force.
  WinHandle box = OpenWindow(Rect(4, 4, 6, 20));
  SetWindowModal(box, true);
  ActivateWindow(box);
  EXPECT_FALSE(CommandEnabled(kReplace));
  CloseWindow(box);

  ActivateWindow(editing);
  EXPECT_TRUE(CommandEnabled(kReplace));
  ScriptKeys("<F2>");
  DispatchNextEvent(0);
  EXPECT_EQ(ran, 1);
  ActivateWindow(reference);
  EXPECT_FALSE(CommandEnabled(kReplace)) << "back again when the window is active again";
  ForgetWindowCommand(reference, kMax);
  EXPECT_TRUE(CommandEnabled(kMax));

  CloseWindow(reference);
  EXPECT_TRUE(CommandEnabled(kReplace)) << "nothing to give back by hand at the close";
}

TEST_F(KitCoreTest, AWindowsOwnSettingWinsOverTheProgramWideOne) {
  WinHandle w = OpenWindow(Rect(2, 2, 10, 40));
  EnableCommand(kMax, false);
  EnableWindowCommand(w, kMax, true);
  ActivateWindow(w);
  EXPECT_TRUE(CommandEnabled(kMax));
  ActivateWindow(desktop);
  EXPECT_FALSE(CommandEnabled(kMax));
}

}  // namespace
