// The windows that show message rows: each owns its view (what it shows,
// where it is scrolled to) and keeps its owner's state alive until it has
// closed; the paging and painting are the same code for all of them.
#include "reader/message_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "resources/commands.h"

namespace {

class MessageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gState = ProgramState{};
    KitStartOptions options;
    options.backend = BackendKind::Memory;
    options.title = "Main";
    ASSERT_NE(KitStart(options), 0);
  }
  void TearDown() override { KitStop(); }

  // A window owning a view of `lines` numbered lines starting with `word`.
  struct Owned {
    MessageView view;
  };
  int closes = 0;  // the owners' close routines that ran
  std::shared_ptr<Owned> Open(const std::string& word, int lines) {
    auto owned = std::make_shared<Owned>();
    std::string text;
    for (int i = 0; i < lines; ++i) text += word + " " + std::to_string(i) + "\n";
    LayOutMessageText(text, 0, ViewerSettings{}, owned->view.layout);
    WindowOptions o;
    o.title = word;
    WindowHooks hooks;
    hooks.onClose = [this] { ++closes; };
    OpenMessageView(owned->view, o, hooks, owned);
    return owned;
  }
  static std::string Line(int row) { return ScreenLines().at(size_t(row)); }
};

TEST_F(MessageViewTest, EachWindowPagesItsOwnView) {
  std::shared_ptr<Owned> message = Open("message", 100);
  std::shared_ptr<Owned> part = Open("part", 10);  // on top, the active one
  RunCommand(kCmdPageDown);
  RefreshScreen();
  // The part is ten lines and a page high: it stays at its top, the page
  // never smaller than the window.
  EXPECT_EQ(part->view.top, 0u);
  EXPECT_NE(Line(2).find("part 0"), std::string::npos) << ScreenText();
  ActivateWindow(message->view.window);
  RunCommand(kCmdPageDown);
  RunCommand(kCmdLineDown);
  RefreshScreen();
  size_t page = size_t(ViewRows(message->view.window));
  EXPECT_EQ(message->view.top, page + 1);
  EXPECT_EQ(part->view.top, 0u);
  EXPECT_NE(Line(2).find("message " + std::to_string(page + 1)), std::string::npos) << ScreenText();
  RunCommand(kCmdLastPage);
  EXPECT_EQ(message->view.top, message->view.pageRows - page);
}

TEST_F(MessageViewTest, TheWindowKeepsItsOwnerUntilItHasClosed) {
  std::shared_ptr<Owned> owned = Open("message", 3);
  std::weak_ptr<Owned> kept = owned;
  WinHandle w = owned->view.window;
  owned.reset();
  ASSERT_FALSE(kept.expired());  // the window holds it
  CloseWindow(w);
  EXPECT_EQ(closes, 1);  // the owner's close routine ran, then the state went
  EXPECT_TRUE(kept.expired());
}

}  // namespace
