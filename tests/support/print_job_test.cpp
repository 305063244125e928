// PrintWindow on the kit's memory screen: which rows it prints and how each
// is cut, and its reports when nothing can be printed.
#include "support/print_job.h"

#include <gtest/gtest.h>

#include "config/session.h"
#include "kit/event.h"
#include "kit/window.h"
#include "scoped_env.h"
#include "scratch_dir.h"
#include "support/notice.h"

namespace {

class PrintWindowTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::vector<std::string> notices;
  WinHandle desktop = 0;

  void SetUp() override {
    KitStartOptions options;
    options.backend = BackendKind::Memory;
    desktop = KitStart(options);
    ASSERT_NE(desktop, 0);
    SetNoticeSink([this](const std::string&, const std::string& body) { notices.push_back(body); });
    gState.config = ConfigSettings{};
    gState.config.printerPort = dir / "print.out";
  }
  void TearDown() override {
    SetNoticeSink(nullptr);
    gState.config = ConfigSettings{};
    KitStop();
  }
  WinHandle SmallWindow() {
    WindowOptions o;
    o.top = 5;
    o.left = 10;
    o.bottom = 9;
    o.right = 30;  // a page of 3 rows of 19 columns
    return OpenWindow(o);
  }
};

}  // namespace

// Without a printRows hook the rows of the page are printed, each up to its
// first NUL and without its trailing blanks and control characters; bytes
// of the code page above 127 are text.
TEST_F(PrintWindowTest, PageRowsAreCutAtNulAndTrailingControlCharacters) {
  WinHandle w = SmallWindow();
  WriteText(w, 0, 0, "caf\xE9 \t\x1b");
  WriteText(w, 1, 2, std::string("ab\0cd", 5));
  WriteText(w, 2, 0, "\x01\x02 x  ");
  PrintWindow(w);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(dir.Read("print.out"), "caf\xE9\r\n  ab\r\n\x01\x02 x\r\n");
}

// A window's printRows hook gives the rows (all of them, not only those in
// view); PrinterInit comes first and the form feed last.
TEST_F(PrintWindowTest, TheWindowsOwnRowsWithInitAndFormFeed) {
  WinHandle w = SmallWindow();
  WindowHooks& hooks = WindowHooksOf(w);
  hooks.printRows = [](const PrintRowSink& row) {
    for (int i = 0; i < 40; ++i) row("row " + std::to_string(i) + "   ");
  };
  gState.config.printerInit = "\x1b@";
  gState.config.addFormFeed = true;
  dir.Write("print.out", std::string(5000, 'x'));  // replaced, not appended to
  PrintWindow(w);
  std::string printed = dir.Read("print.out");
  EXPECT_EQ(printed.substr(0, 9), "\x1b@row 0\r\n");
  EXPECT_EQ(printed.substr(printed.size() - 10), "row 39\r\n\f\r");
  EXPECT_EQ(printed.find('x'), std::string::npos);
}

TEST_F(PrintWindowTest, OffLineAndCantPrintAreReportedCentred) {
  WinHandle w = SmallWindow();
  WriteText(w, 0, 0, "text");
  gState.config.printerPort = dir / "missing/print.out";
  PrintWindow(w);
  gState.config.printerPort = "PRN";
  ScopedEnv noServer("CUPS_SERVER", (dir / "none.sock").c_str());
  PrintWindow(w);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], Centred("Can't Print File!"));
  EXPECT_EQ(notices[1], Centred("Printer Off Line!"));
}
