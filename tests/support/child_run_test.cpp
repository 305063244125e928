// What the child runners tell their callers, without a screen.
#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "support/child_program.h"

namespace {

TEST(RunChild, TellsAMissingProgramAFailedRunAndSuccessApart) {
  ScratchDir dir;
  testing::internal::CaptureStderr();
  ChildResult missing = RunChild({dir / "no-such-tool"}, ChildScreen::NoScreen);
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(missing.found);
  EXPECT_FALSE(missing.ran);
  // The failure report still names the program that could not be started.
  EXPECT_NE(report.find("(cmd:(" + (dir / "no-such-tool") + "))"), std::string::npos) << report;

  testing::internal::CaptureStderr();
  ChildResult failed = RunChild({"/bin/sh", "-c", "exit 5"}, ChildScreen::PlainScreen);
  report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed.found && failed.ran);
  EXPECT_EQ(failed.exitStatus, 5);
  EXPECT_FALSE(failed.Succeeded());
  EXPECT_EQ(report, "");  // a program that ran is not a start failure

  EXPECT_TRUE(RunChild({"/bin/sh", "-c", "exit 0"}, ChildScreen::NoScreen).Succeeded());
  EXPECT_FALSE(RunChild({}, ChildScreen::NoScreen).found);
}

TEST(RunProgramDirect, ReturnsTheResultAndPassesArgumentsWhole) {
  ScratchDir dir;
  dir.Write("tool", "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$0.out\"\nexit 2\n");
  std::filesystem::permissions(dir / "tool", std::filesystem::perms::owner_all);
  ChildResult r = RunProgramDirect(dir / "tool", {"-f", "two words", ""}, dir / "swap");
  EXPECT_TRUE(r.found && r.ran);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(dir.Read("tool.out"), "[-f][two words][]");
  EXPECT_FALSE(RunProgramDirect(dir / "absent", {}, dir / "swap").found);
}

}  // namespace
