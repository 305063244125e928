// Small text and file helpers shared by the files of this folder.
#include "spool/spool_text.h"

#include <cstdlib>

#include "config/session.h"
#include "spool/spool.h"

namespace {

// Gathers the string helpers the spool code shares and the exit route by which it ends the
// program. Case is folded for ASCII letters only, and the comparing and searching functions all go
// through that one folding. The text functions work on their arguments alone; shared state is the
// installed exit function, which EndProgram calls, and the session's user name. Input is read in
// bounded pieces, so one long line may take several calls.
constexpr const char* kTokenSeparators = " ,\t";

void DefaultExit(int status) {
  std::exit(status);
}

SpoolExitFunction gExit = DefaultExit;

}  // namespace

// A null argument puts the default back, so gExit can be called without a check.
void SetSpoolExit(SpoolExitFunction exitFunction) {
  gExit = exitFunction ? exitFunction : DefaultExit;
}

void EndProgramAfterFailure(int status) {
  gExit(status);
}

bool ReadLinePiece(FILE* file, std::string& line) {
  // One byte more than the limit, for the terminating NUL: a line of 200 characters comes as 127,
  // then 73 and its line feed.
  char buf[kMaxLinePiece + 1];
  if (!fgets(buf, sizeof buf, file)) return false;
  line.assign(buf);
  return true;
}

void DropLineFeed(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

bool IsBlankOrControl(unsigned char c) {
  return c == ' ' || IsControl(c);
}

std::string TrimAround(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

void CutTrailing(std::string& text) {
  while (!text.empty() && IsBlankOrControl(static_cast<unsigned char>(text.back())))
    text.pop_back();
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::string LowerAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// An empty needle matches at 0, even in an empty hay.
size_t FindNoCase(const std::string& hay, const std::string& needle) {
  if (needle.size() > hay.size()) return std::string::npos;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t k = 0;
    while (k < needle.size() && LowerAscii(hay[i + k]) == LowerAscii(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string::npos;
}

std::vector<std::string> SplitTokens(const std::string& list) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < list.size()) {
    size_t start = list.find_first_not_of(kTokenSeparators, i);
    if (start == std::string::npos) break;
    size_t end = list.find_first_of(kTokenSeparators, start);
    if (end == std::string::npos) end = list.size();
    tokens.push_back(list.substr(start, end - start));
    // Resumes at the separator, which the next search skips together with its neighbours, so `a,
    // b` gives two tokens and no empty one.
    i = end;
  }
  return tokens;
}

std::string ForwardSlashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string SendFileLine(const std::string& from, const std::string& to,
                         const std::string& dataName, const std::string& user) {
  return ForwardSlashes("S " + from + " " + to + " " + user + " - " + dataName + " 0666 " + user) +
         "\n";
}

std::string Printable(const std::string& text) {
  std::string out;
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      out.push_back('^');
      // Adding 0x40 gives the caret letter: ESC, 0x1b, becomes `^[`. DEL lies outside that range
      // and is written `^?`.
      out.push_back(c == 0x7f ? '?' : char(c + '@'));
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

const std::string& SpoolUser() {
  return gState.userName;
}
