// The "String Search" dialog, Find (206) and Search (526), Show, Next and
// Search Reset: the searched view of the mailbox list and the hits coloured
// one after the other in the message window.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "config/session.h"
#include "kit/dialog.h"
#include "kit/event.h"
#include "mailbox/mailbox.h"
#include "platform/dos_file.h"
#include "platform/speaker.h"
#include "reader/reader.h"
#include "reader/reader_internal.h"
#include "resources/catalogue.h"
#include "resources/commands.h"
#include "resources/help_topics.h"
#include "resources/resource_numbers.h"
#include "support/help_context.h"
#include "support/modal_bracket.h"
#include "support/notice.h"

namespace {

constexpr unsigned kShortToneTicks = 1;
constexpr unsigned kLongToneTicks = 2;

// Blanks the whole result rectangle, both edges included, because WriteResult overwrites only as
// many cells as its text has and would leave the tail of a longer earlier result standing.
void ClearResultArea() {
  WinHandle w = DialogWindow();
  if (!w) return;
  for (int r = kFindResultTop; r <= kFindResultBottom; ++r)
    WriteText(w, r, kFindResultLeft, std::string(kFindResultRight - kFindResultLeft + 1, ' '));
}

// Splits the text at line feeds, one dialog row each. Lines wider than the result area are cut and
// lines beyond its last row are dropped.
void WriteResult(const std::string& text) {
  WinHandle w = DialogWindow();
  if (!w) return;
  int row = kFindResultTop;
  size_t start = 0;
  // Start may equal the text size: empty text, or text ending in a line feed, still yields one
  // last empty line, and substr accepts that position.
  while (start <= text.size() && row <= kFindResultBottom) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    line.resize(std::min<size_t>(line.size(), kFindResultRight - kFindResultLeft + 1));
    WriteText(w, row++, kFindResultLeft, line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  RefreshScreen();
}

// The message a one-message search looks at: the shown one, or the list's
// current message while no message window is open.
bool MessageToSearch(MessageRef& message) {
  if (const MessageWindowState* shown = ShownMessageWindow()) {
    message = shown->message;
    return true;
  }
  return CurrentMessageRef(message);
}

// SearchMailbox: runs the search the dialog asks for and writes its result
// into the dialog.
void SearchMailbox(const SearchRequest& request) {
  MessageRef message;
  bool oneMessage = request.scope == SearchScope::Message;
  bool haveMessage = oneMessage && MessageToSearch(message);
  OpenRefusal refusal = OpenRefusal::None;
  OpenedMessage opened;
  FdHolder fd;
  if (haveMessage) {
    opened = OpenMessage(message);
    refusal = opened.refusal;
  } else {
    fd = OpenIndexedMailbox(&refusal);
  }
  if (refusal == OpenRefusal::Unopenable) ErrorNotice(MessageCatalogue(kMsgMailboxUnopenable));
  if (refusal != OpenRefusal::None) return;
  gSearch.result = SearchResult{};
  ForgetSearchedView();
  gSearch.messagesFound = 0;
  gSearch.resultScope = request.scope;
  if (oneMessage) {
    if (haveMessage) {
      const MessageWindowState* shown = ShownMessageWindow();
      bool showAll = shown ? shown->showAllAtShow : gShowAllHeaders;
      uint32_t hits =
          SearchMessageLines(opened.file.fd, opened.start, opened.end, message.record.number,
                             request, CurrentLineRules(showAll), gSearch.result);
      gSearch.result.messagesWithHits = hits > 0 ? 1 : 0;
    }
  } else {
    struct stat st;
    uint64_t length = fstat(fd.fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    SearchWholeMailbox(fd.fd, length, request, CurrentLineRules(gShowAllHeaders), gSearch.result);
  }
  const SearchResult& r = gSearch.result;
  char text[256];
  if (r.messagesWithHits > 0) {
    const char* matches = r.hitCount == 1 ? "match" : "matches";
    if (request.scope == SearchScope::Mailbox)
      snprintf(text, sizeof text, MessageCatalogue(kMsgSearchMailboxResult), r.hitCount, matches,
               r.messagesWithHits, r.messagesWithHits == 1 ? "message" : "messages");
    else
      snprintf(text, sizeof text, MessageCatalogue(kMsgSearchMessageResult), r.hitCount, matches);
    EnableDialogItem(kItemFindShow, true);
    gSearch.messagesFound = r.messagesWithHits;
  } else {
    snprintf(text, sizeof text, "%s", MessageCatalogue(kMsgSearchNothingFound));
  }
  WriteResult(text);
  PlayTone(kToneDone, kShortToneTicks);
}

void FillFindDialog() {
  const SearchRequest& last = gSearch.last;
  SetDialogRadio(last.caseSensitive ? kItemFindCaseYes : kItemFindCaseNo);
  SetDialogRadio(last.searchHeader ? kItemFindHeaderYes : kItemFindHeaderNo);
  bool message = (gSearch.haveLast && last.scope == SearchScope::Message) || MessageWindowOpen();
  SetDialogRadio(message ? kItemFindScopeMessage : kItemFindScopeMailbox);
  SetDialogText(kItemFindText, last.text);
  gSearch.result = SearchResult{};
  gSearch.messagesFound = 0;
  EnableDialogItem(kItemFindShow, false);
  if (MessageWindowOpen()) MarkSearchStartedInMessageWindow();
}

// The dialog calls this in several phases: filling sets up the controls, accepting runs the
// search, and others are ignored. The dialog stays open afterwards, so that Show can be chosen.
void SearchButton(int& phase) {
  if (phase == kPhaseFill) {
    FillFindDialog();
    return;
  }
  if (phase != kPhaseAccept) return;
  EnableDialogItem(kItemFindShow, false);
  // A reference, so the fields read below are remembered for the next time the dialog is filled,
  // even when the text is empty.
  SearchRequest& request = gSearch.last;
  request.text = DialogText(kItemFindText);
  request.caseSensitive = DialogRadio(kItemFindCaseYes);
  request.searchHeader = DialogRadio(kItemFindHeaderYes);
  request.scope = DialogRadio(kItemFindScopeMessage) ? SearchScope::Message : SearchScope::Mailbox;
  gSearch.haveLast = true;
  ClearResultArea();
  if (request.text.empty()) {
    PlayTone(kToneEmptyText, kShortToneTicks);
    return;
  }
  SearchMailbox(request);
}

void ShowButton(int& phase) {
  if (phase != kPhaseAccept) return;
  if (gSearch.messagesFound == 0) {
    PlayTone(kToneNothingToShow, kShortToneTicks);
    return;
  }
  gSearch.visited = 0;
  // Search Reset ends the view; a one-message search shown from the main
  // menu needs it too, or Find would stay off for good.
  if (gSearch.resultScope == SearchScope::Mailbox || !MessageWindowOpen())
    EnableCommand(kCmdSearchReset, true);
  // A search of the whole mailbox narrows the list to what it found.
  StartSearchedView(gSearch.resultScope == SearchScope::Mailbox);
  EnableCommand(kCmdFind, false);
  if (MessageWindowOpen()) {
    EnableCommand(kCmdNextHit, true);
    EnableCommand(kCmdMsgSearch, false);
  }
  phase = kPhaseClose;
}

// Runs the dialog under the bracket with the help screen; true when it was
// closed with Show.
bool RunFindDialog(uint16_t helpScreen) {
  ModalBracket bracket;
  uint16_t end;
  {
    HelpContextScope help(helpScreen);
    end = RunDialog(kResFindStrDlg);
  }
  if (end != kItemFindShow && !SearchedViewActive() && gSearch.resultScope == SearchScope::Mailbox)
    ListEveryMessage();
  return end == kItemFindShow;
}

}  // namespace

// The outcome is not needed here: with the searched view on, ShowMessage colours the first hit
// when a message is opened.
void FindCommand() {
  RunFindDialog(kHelpFindMailbox);
}

void SearchCommand() {
  if (RunFindDialog(kHelpSearchMessage)) ShowNextHit();
}

void RegisterSearchDialog() {
  SetDialogHandlers(kResFindStrDlg, {{kItemAccept, SearchButton}, {kItemFindShow, ShowButton}});
}

const std::vector<HitRecord>& SearchHits() {
  return gSearch.result.hits;
}

void SearchReset() {
  gSearch.result = SearchResult{};
  gSearch.messagesFound = 0;
  EndSearchedView();
}

void ShowNextHit() {
  MessageWindowState* shown = OpenMessageWindowState();
  if (!SearchedViewActive() || !shown) return;
  MessageView& view = shown->view;
  view.marks.clear();
  uint32_t message = gSearch.resultScope == SearchScope::Mailbox ? shown->message.indexPosition
                                                                 : shown->message.record.number;
  const HitRecord* next = nullptr;
  uint32_t seen = 0;
  for (const HitRecord& h : gSearch.result.hits) {
    if (h.message != message) continue;
    if (seen++ == gSearch.visited) {
      next = &h;
      break;
    }
  }
  if (!next) {
    PlayTone(kToneLimit, kLongToneTicks);
    gSearch.visited = 0;
    RefreshScreen();
    return;
  }
  ++gSearch.visited;
  const MessageLayout& l = view.layout;
  size_t row = 0, column = 0;
  if (l.Locate(next->line, next->column, row, column)) {
    // The match in columns of its unbroken line; a match that the margin
    // broke over rows is coloured on each of them.
    size_t from = next->column, to = from + gSearch.last.text.size();
    size_t lastRow =
        next->line + 1 < l.lineRows.size() ? l.lineRows[next->line + 1] : l.rows.size();
    for (size_t r = l.lineRows[next->line]; r < lastRow; ++r) {
      size_t a = l.rows[r].sourceColumn, b = a + l.rows[r].length;
      size_t lo = std::max(a, from), hi = std::min(b, to);
      if (lo < hi) view.marks.push_back({r, lo - a, hi - lo});
    }
    // What the row the match starts on shows of it is brought into view.
    ScrollHitIntoView(view, row, column, view.marks.empty() ? 0 : view.marks.front().length);
  }
  RefreshScreen();
}
