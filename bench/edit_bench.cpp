// Speed of the kit's edit control, each figure beside a reference measured in
// the same run:
//   one keystroke (type a byte, line down, page down, each with the screen
//   composed and shown on the memory backend) in a 100 000-line text against
//   the same in a 100-line text                                 target <= 2x
//   loading a 10 MB text file (the compose editor's line-in hook, which
//   expands tabs and breaks long lines) against `wc -l` of the file
//                                                                 target <= 10x
//   writing it back (line-out hook, synced temporary file, rename) against
//   `cp` of the file                                              target <= 4x
//   replace-all of a word that occurs 100 000 times in it against
//   `sed 's/word/other/g'` of the file                            target <= 20x
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench_support.h"
#include "compose/line_hooks.h"
#include "kit/edit_window.h"
#include "kit/event.h"
#include "kit/screen.h"

namespace {

using namespace bench;

constexpr int kRightMargin = 75;
constexpr int kTabWidth = 3;

// A text of `lines` lines of about 50 bytes, every other one with "word".
std::string MakeText(int lines) {
  std::string text;
  text.reserve(static_cast<size_t>(lines) * 52);
  for (int i = 0; i < lines; ++i) {
    text += "line " + std::to_string(i) + " of the text";
    text += i % 2 == 0 ? " with a word in it, and more" : " without it, but more terms";
    text += " here.\n";
  }
  return text;
}

// The compose editor's own line hooks: in, tabs to blanks and lines longer
// than the margin broken before it (asked first whether a line needs it);
// out, runs of blanks given back as tabs.
void ExpandAndBreak(EditHandle, std::string& line) {
  ExpandAndBreakLineInPlace(line, kTabWidth, kRightMargin);
}
bool ExpandAndBreakNeeded(EditHandle, std::string_view line) {
  return ExpandAndBreakChanges(line, kRightMargin);
}
void Retab(EditHandle, std::string& line) {
  line = RetabLine(line, kTabWidth);
}

EditOptions WindowOptionsForBench() {
  EditOptions o;
  o.top = 1;
  o.bottom = 24;
  o.rightMargin = kRightMargin;
  o.tabWidth = kTabWidth;
  return o;
}

double PerKeyMicroseconds(int lines) {
  KitStartOptions start;
  start.backend = BackendKind::Memory;
  start.title = "bench";
  KitStart(start);
  EditHandle h = OpenEditWindow(WindowOptionsForBench());
  SetEditSourceText(h, MakeText(lines));
  LoadEditText(h);
  ActivateWindow(EditWindowOf(h));
  RedrawScreen();
  constexpr int kRounds = 3000;
  TextBuffer& t = EditBufferOf(h);
  auto begin = std::chrono::steady_clock::now();
  for (int r = 0; r < kRounds; ++r) {
    if (t.cursor.line + 30 >= LineCount(t)) RunEditOp(h, EditOp::TextStart);
    TypeEditChar(h, 'x');
    RefreshScreen();
    RunEditOp(h, EditOp::LineDown);
    RefreshScreen();
    RunEditOp(h, EditOp::PageDown);
    RefreshScreen();
    RedisplayEdit(h);
  }
  double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() /
      (kRounds * 4.0);
  CloseEditWindow(h);
  KitStop();
  return us;
}

}  // namespace

int main() {
  double small = PerKeyMicroseconds(100);
  double large = PerKeyMicroseconds(100000);
  std::printf(
      "edit keystroke: %.2f us with 100 lines, %.2f us with 100000 (ratio %.2f, target 2): %s\n",
      small, large, large / small, Verdict(large / small <= 2.0));

  std::string dir = std::filesystem::temp_directory_path() / "kv_edit_bench";
  std::filesystem::create_directories(dir);
  std::string file = dir + "/text.txt";
  // 200 000 lines of about 52 bytes: 10 MB, "word" 100 000 times.
  std::ofstream(file, std::ios::binary) << MakeText(200000);
  double size = static_cast<double>(std::filesystem::file_size(file)) / 1e6;

  KitStartOptions start;
  start.backend = BackendKind::Memory;
  start.title = "bench";
  KitStart(start);
  EditHandle h = OpenEditWindow(WindowOptionsForBench());
  EditHooks hooks;
  hooks.lineIn = ExpandAndBreak;
  hooks.lineInChanges = ExpandAndBreakNeeded;
  hooks.lineOut = Retab;
  SetEditHooks(h, hooks);

  double wc = Best(5, [&] { Shell("wc -l " + file + " >/dev/null"); });
  double load = Best(5, [&] {
    SetEditSourceFile(h, file);
    LoadEditText(h);
  });
  std::printf("load %.1f MB (%d lines): %.3f s; wc -l %.3f s: ratio %.1f (target 10): %s\n", size,
              LineCount(EditBufferOf(h)), load, wc, load / wc, Verdict(load / wc <= 10));

  std::string copy = dir + "/copy.txt";
  double cp = Best(5, [&] { Shell("cp " + file + " " + copy); });
  EditNameBuffer(h) = dir + "/written.txt";
  double write = Best(5, [&] { WriteEditText(h); });
  std::printf("write back: %.3f s; cp %.3f s: ratio %.1f (target 4): %s\n", write, cp, write / cp,
              Verdict(write / cp <= 4));

  double sed = Best(3, [&] { Shell("sed 's/word/other/g' " + file + " >" + copy); });
  int replaced = 0;
  double replace = 1e30;
  for (int i = 0; i < 3; ++i) {
    SetEditSourceFile(h, file);
    LoadEditText(h);
    TextBuffer& t = EditBufferOf(h);
    t.search.find = "word";
    t.search.replace = "other";
    t.search.global = true;
    t.search.noConfirm = true;
    replace = std::min(replace, Seconds([&] { replaced = ReplaceMatches(t, nullptr); }));
  }
  std::printf("replace all: %d replacements in %.3f s; sed %.3f s: ratio %.1f (target 20): %s\n",
              replaced, replace, sed, replace / sed, Verdict(replace / sed <= 20));

  CloseEditWindow(h);
  KitStop();
  std::filesystem::remove_all(dir);
  return 0;
}
