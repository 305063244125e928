// Movement keys in the mailbox list: the cost of one key (move the selection,
// compose and show the screen) in a list of 200 000 messages against a list
// of 20. The list draws only the entries in view, so the two should match.
#include <chrono>
#include <cstdio>

#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "mailbox/message_index.h"
#include "mailbox_list/list_window.h"
#include "resources/commands.h"

namespace {

double PerKeyMicroseconds(uint32_t messages) {
  KitStartOptions o;
  o.backend = BackendKind::Memory;
  o.title = "bench";
  gState = ProgramState{};
  KitStart(o);
  IndexClear();
  MessageRecord rec;
  for (uint32_t i = 0; i < messages; ++i) {
    rec.indexText =
        "   " + std::to_string(i + 1) +
        "  12/21/26 10:00  From: someone@far.example\n      Subj: a message of the bench";
    rec.number = i + 1;
    rec.status = kStatusFresh;
    IndexAppend(rec);
  }
  InstallListHandlers();
  RedrawList(true);
  constexpr uint16_t kKeys[] = {kCmdLineDown, kCmdPageDown, kCmdLineUp,
                                kCmdPageUp,   kCmdLastPage, kCmdFirstPage};
  constexpr int kRounds = 2000;
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r)
    for (uint16_t key : kKeys) {
      MoveSelection(key);
      RefreshScreen();
    }
  auto end = std::chrono::steady_clock::now();
  double us =
      std::chrono::duration<double, std::micro>(end - start).count() / (kRounds * std::size(kKeys));
  IndexClear();
  KitStop();
  return us;
}

}  // namespace

int main() {
  double small = PerKeyMicroseconds(20);
  double large = PerKeyMicroseconds(200000);
  printf("list movement key: %.2f us per key with 20 messages, %.2f us with 200000 (ratio %.2f)\n",
         small, large, large / small);
  return 0;
}
