// Speed of reading mail:
//   SearchWholeMailbox of a 200 000-message mailbox (about 1 GB, the mailbox
//   bench's generated file; KV_BENCH_MESSAGES changes the count) against
//   `grep -c -F` and `grep -ci -F` of the same file              target <= 2.5x
//   (a rare word ignoring case, and a long word planted 100 times with the
//   last near the end: target <= 1x)
//   the layout of a 20 MB message (what ShowMessage reads and builds)
//   against `wc -l` of the message's bytes                      target <= 25x
//   one key in the message window of that message: to the end
//   (Ctrl-PgDn) against one page (PgDn)                         target <= 1x (+ noise)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "mailbox/mailbox.h"
#include "reader/mailbox_search.h"
#include "reader/message_layout.h"
#include "reader/reader_internal.h"
#include "resources/commands.h"
#include "support/notice.h"

namespace {

using namespace bench;

// The index the search walks: one record per separator line (the generator
// writes every message with a header end, so the reader would find the same).
void IndexFromSeparators(const std::string& path) {
  IndexClear();
  int fd = open(path.c_str(), O_RDONLY);
  std::vector<char> buf(8 << 20);
  uint64_t base = 0;
  bool lineStart = true;
  uint32_t number = 1;
  MessageRecord rec;
  rec.status = kStatusFresh;
  for (;;) {
    ssize_t got = pread(fd, buf.data(), buf.size(), off_t(base));
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (lineStart && buf[i] == '\x01') {
        const char* nl = static_cast<const char*>(memchr(buf.data() + i, '\n', size_t(got - i)));
        if (!nl) break;
        rec.offset = base + uint64_t(nl - buf.data()) + 1;
        rec.number = number++;
        IndexAppend(rec);
        i = nl - buf.data();
        lineStart = true;
        continue;
      }
      const char* nl = static_cast<const char*>(memchr(buf.data() + i, '\n', size_t(got - i)));
      if (!nl) {
        lineStart = false;
        break;
      }
      i = nl - buf.data();
      lineStart = true;
    }
    base += uint64_t(got);
  }
  close(fd);
}

SearchLineRules Rules() {
  SearchLineRules r;
  r.filter.hideLines = "Received:;";
  r.filter.highlights = ";From:;To:;Subject:;";
  r.tabs = 3;
  return r;
}

// Writes `word` over the start of a body line in 100 messages spread evenly
// over the file, the last one in its final hundredth, in changing case; the
// file keeps its length and its separators (so the index stays good).
void PlantWord(const std::string& path, uint64_t bytes, const std::string& word) {
  int fd = open(path.c_str(), O_RDWR);
  std::vector<char> buf(1 << 16);
  for (int k = 0; k < 100; ++k) {
    uint64_t at = bytes / 100 * uint64_t(k) + bytes / 200;
    if (k == 99) at = bytes - bytes / 200;
    for (;; at += buf.size() / 2) {
      ssize_t got = pread(fd, buf.data(), buf.size(), off_t(at));
      if (got <= 0) break;
      std::string_view v(buf.data(), size_t(got));
      size_t body = v.find("\n\n");
      if (body == std::string_view::npos) continue;
      size_t line = body + 2, end = v.find('\n', line);
      if (end == std::string_view::npos || end - line <= word.size() || v[line] == '\x01') continue;
      std::string w = word;
      if (k % 2)
        for (char& c : w) c = char(toupper(c));
      pwrite(fd, w.data(), w.size(), off_t(at + line));
      break;
    }
  }
  close(fd);
}

void SearchBench(const std::string& mbox, uint64_t bytes, const char* text, bool exact, bool header,
                 bool judged = true, double target = 2.5) {
  SearchRequest request;
  request.text = text;
  request.caseSensitive = exact;
  request.searchHeader = header;
  int fd = open(mbox.c_str(), O_RDONLY);
  SearchResult result;
  double search = Best(3, [&] {
    result = SearchResult{};
    SearchWholeMailbox(fd, bytes, request, Rules(), result);
  });
  close(fd);
  // Not to /dev/null: grep then stops at the first match.
  std::string grep = std::string("grep -c ") + (exact ? "" : "-i ") + "-F '" + text + "' " + mbox +
                     " > " + mbox + ".count";
  double g = Best(3, [&] { Shell(grep, true); });  // grep -c exits 1 on no match
  std::printf(
      "search '%s' (%s%s): %.3f s, %u hits in %u messages%s; grep -c%s -F %.3f s: ratio %.2f", text,
      exact ? "case" : "no case", header ? ", header" : "", search, result.hitCount,
      result.messagesWithHits, result.stopped ? " (stopped at the 100th)" : "", exact ? "" : " -i",
      g, search / g);
  if (judged)
    std::printf(" (target %.1f, %u cores): %s\n", target, CoresHere(),
                Verdict(search / g <= target));
  else
    std::printf(" (not judged: %s)\n",
                result.stopped ? "stopped at the 100th match" : "worst case");
}

void ShowBench(const std::string& dir) {
  // One message of 20 MB: a header and lines of mail text.
  MailboxGenerator gen(9);
  std::string text = "From: big@bench.example\nTo: bob\nSubject: twenty megabytes\n\n";
  while (text.size() < 20000000) text += gen.Sentence(20 + gen.Below(55)) + "\n";
  const std::string mbox = dir + "/big-message";
  const std::string body = dir + "/big-message.txt";
  {
    FILE* f = std::fopen(mbox.c_str(), "wb");
    std::fwrite("\x01\x01\x01\n", 1, 4, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    f = std::fopen(body.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  Shell("cat " + mbox + " " + body + " > /dev/null");
  ViewerSettings s;
  s.filter.hideLines = "Received:;";
  s.filter.highlights = ";From:;To:;Subject:;";
  s.digestSeparator = "------------------------------";
  int fd = open(mbox.c_str(), O_RDONLY);
  MessageLayout layout;
  double show = Best(3, [&] {
    ParsedHeader header;
    LayOutMessageFile(fd, 4, s, layout, &header);
  });
  close(fd);
  double wc = Best(5, [&] { Shell("wc -l " + body + " > /dev/null"); });
  std::printf(
      "show a %.1f MB message (%zu rows): %.3f s; wc -l %.4f s: ratio %.1f (target 25): %s\n",
      text.size() / 1e6, layout.rows.size(), show, wc, show / wc, Verdict(show / wc <= 25));

  // Keys in its window, on the memory screen.
  KitStartOptions o;
  o.backend = BackendKind::Memory;
  o.title = "bench";
  gState = ProgramState{};
  KitStart(o);
  auto window = std::make_shared<MessageWindowState>();
  window->view.layout = std::move(layout);
  OpenMessageWindow(window, "bench");
  constexpr int kRounds = 2000;
  double page = Seconds([] {
                  for (int i = 0; i < kRounds; ++i) {
                    RunCommand(i % 2 ? kCmdPageUp : kCmdPageDown);
                    RefreshScreen();
                  }
                }) /
                kRounds;
  double end = Seconds([] {
                 for (int i = 0; i < kRounds; ++i) {
                   RunCommand(i % 2 ? kCmdFirstPage : kCmdLastPage);
                   RefreshScreen();
                 }
               }) /
               kRounds;
  std::printf("message window key: %.1f us to the end, %.1f us one page (ratio %.2f): %s\n",
              end * 1e6, page * 1e6, end / page, Verdict(end <= page * 1.5));
  CloseMessageWindow();
  KitStop();
  Shell("rm -f " + mbox + " " + body);
}

}  // namespace

int main() {
  const GeneratedMailbox generated = GeneratedMailboxPlace();
  const std::string& dir = generated.dir;
  const std::string& source = generated.path;
  Shell("mkdir -p " + dir + "/mail");
  SetNoticeSink([](const std::string&, const std::string&) {});

  ShowBench(dir);
  std::fflush(stdout);

  const uint64_t bytes = MakeGeneratedMailbox(generated);
  gState = ProgramState{};
  gState.userName = "bench";
  gState.userSection = "User:bench";
  gState.user.tabs = 3;
  gState.mailboxPath = source;
  Shell("cat " + source + " > /dev/null");
  IndexFromSeparators(source);
  std::printf("mailbox: %u messages, %.1f MB\n", IndexCount(), bytes / 1e6);
  SearchBench(source, bytes, "xylophone", true, false);
  SearchBench(source, bytes, "xylophone", false, false, true, 1.0);
  SearchBench(source, bytes, "<123457.", true, true);
  // A text in every message's hidden Received lines only: every message is
  // read line by line, and nothing is found.
  SearchBench(source, bytes, "hub.example.org (Smail", true, false, false);
  SearchBench(source, bytes, "TOMORROW", false, false, false);
  // A long word planted 100 times, the last near the end: the search reads
  // the whole file and stops at the 100th match.
  const std::string planted = dir + "/planted";
  Shell("cp " + source + " " + planted);
  PlantWord(planted, bytes, "antidisestablishmentarianism");
  Shell("cat " + planted + " > /dev/null");
  gState.mailboxPath = planted;
  SearchBench(planted, bytes, "antidisestablishmentarianism", false, false, true, 1.0);
  SearchBench(planted, bytes, "antidisestablishmentarianism", true, false, true, 1.0);
  Shell("rm -f " + planted + " " + planted + ".count");
  IndexClear();
  return 0;
}
