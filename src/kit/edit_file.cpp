// Loading and writing the edit control's text, and its notices.
//
// A write never leaves a half-written file in place of a good one: the text
// goes to a new file beside the target, which is synced and then renamed
// over it, keeping its mode (platform/replace_file.h); on any failure the
// new file is removed, the old one stays whole and the failure is reported,
// never passed over as saved.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "kit/edit_internal.h"
#include "kit/line_splitter.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

// Pieces a file is read in, each handed to the splitter before the next.
constexpr size_t kReadPiece = size_t{1} << 18;
// The line index of a file is made at once for lines of this many bytes on
// the average: fewer bytes a line than most texts have, so that it seldom
// grows (each growth copies it into fresh memory, whose pages cost more
// than the copy). What a text leaves of it unused costs address space only.
constexpr size_t kLineBytesGuess = 32;

// Reads the file piece by piece into the splitter: the text is made while
// its bytes are still in the cache, and no copy of the whole file is made
// first. (A mapping of the file would save the copy too, but another
// program that shortens the file meanwhile would end this one with SIGBUS.)
// The splitter is made once the file's size is known. False (errno set)
// when the file cannot be read.
bool ReadInto(EditState& s, const std::string& name, std::unique_ptr<LineSplitter>& splitter) {
  FdHolder fd(DosOpenFd(name, O_RDONLY));
  if (fd.fd < 0 && errno == ENODEV) {
    // A device (PRN and the like) reads through its stream: nothing.
    splitter = std::make_unique<LineSplitter>(LineInRuleOf(s));
    return DosOpenPtr(name, "rb") != nullptr;
  }
  if (fd.fd < 0) return false;
  struct stat st {};
  if (fstat(fd.fd, &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  const size_t size = S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  splitter = std::make_unique<LineSplitter>(LineInRuleOf(s), size, size / kLineBytesGuess);
  std::unique_ptr<char[]> piece(new char[kReadPiece]);
  // On until the end: a file that grew meanwhile, a pipe.
  for (;;) {
    ssize_t got = read(fd.fd, piece.get(), kReadPiece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    splitter->Feed(std::string_view(piece.get(), static_cast<size_t>(got)));
  }
}

// The output of a write: for a file, a replacement of it (a temporary file
// beside the target, named after it and this process, filled in pieces as
// the text is turned into lines, so the bytes are written while they are
// still in the cache); a device (NUL, PRN) is written directly.
class EditOutput {
 public:
  explicit EditOutput(const std::string& name) {
    device_ = DeviceOf(name) != DosDevice::None;
    if (device_) {
      stream_ = DosOpenPtr(name, "wb");
      ok_ = stream_ != nullptr;
      error_ = errno;
      return;
    }
    std::string host = HostPath(name);
    if (host.empty()) {
      ok_ = false;
      error_ = ENOENT;
      return;
    }
    ReplaceOptions options;
    options.temporaryName =
        host.substr(host.find_last_of('/') + 1) + ".~" + std::to_string(getpid());
    ok_ = BeginReplace(file_, host, options);
    error_ = errno;
  }
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out once it has grown past a piece.
  void Flush(bool always) {
    if (!ok_ || (!always && buffer_.size() < kPiece)) return;
    if (device_) {
      ok_ = fwrite(buffer_.data(), 1, buffer_.size(), stream_.get()) == buffer_.size();
    } else {
      ok_ = file_.Write(buffer_);
    }
    if (!ok_) error_ = errno;
    buffer_.clear();
  }
  // Ends the write; false (errno set) when anything of it failed.
  bool Finish() {
    Flush(true);
    if (device_) {
      FILE* f = stream_.release();
      if (f && fclose(f) != 0 && ok_) {
        ok_ = false;
        error_ = errno;
      }
      errno = error_;
      return ok_;
    }
    if (!ok_) {
      AbandonReplace(file_);
      errno = error_;
      return false;
    }
    // A directory that could not be synced leaves the text saved.
    return InPlace(CommitReplace(file_));
  }

 private:
  static constexpr size_t kPiece = 1 << 18;
  bool device_ = false, ok_ = false;
  int error_ = 0;
  FileReplacement file_;
  FilePtr stream_;
  std::string buffer_;
};

std::string NoticeText(EditNotice notice, const std::string& name, int error) {
  switch (notice) {
    case EditNotice::FileMissing:
      return "File not found: '" + name + "'";
    case EditNotice::ReadFailed:
      return "Can't read '" + name + "': " + strerror(error);
    case EditNotice::WriteFailed:
      return "Can't write '" + name + "': " + strerror(error) + "\nThe text was not saved.";
    case EditNotice::NotFound:
      return "Not found: '" + name + "'";
  }
  return std::string();
}

}  // namespace

LineInRule LineInRuleOf(EditState& s) {
  LineInRule rule;
  rule.expandTabs = s.opt.expandTabs;
  rule.tabWidth = s.opt.tabWidth;
  if (s.hooks.lineIn) {
    // A copy: the hook may set other hooks while the lines come in.
    rule.hook = [hook = s.hooks.lineIn, h = s.handle](std::string& line) { hook(h, line); };
    if (s.hooks.lineInChanges)
      rule.hookChanges = [changes = s.hooks.lineInChanges, h = s.handle](std::string_view line) {
        return changes(h, line);
      };
  }
  return rule;
}

LoadResult LoadFileLines(EditState& s, const std::string& name, TextLines& out) {
  std::unique_ptr<LineSplitter> splitter;
  errno = 0;
  if (!ReadInto(s, name, splitter)) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    out = LineSplitter(LineInRuleOf(s)).Finish();
    return missing ? LoadResult::Missing : LoadResult::Failed;
  }
  out = splitter->Finish();
  return LoadResult::Ok;
}

void LoadMemoryLines(EditState& s, const std::string& text, TextLines& out) {
  LineSplitter splitter(LineInRuleOf(s), text.size());
  splitter.Feed(text);
  out = splitter.Finish();
}

void EditOutputLines(EditHandle h, const std::function<void(const std::string& line)>& out) {
  EditState* s = FindEditState(h);
  if (!s) return;
  std::string line;
  for (int l = 0; l < LineCount(s->text); ++l) {
    line.assign(LineText(s->text, l));
    if (s->hooks.lineOut) s->hooks.lineOut(h, line);
    out(line);
  }
}

bool WriteTextRange(EditState& s, const std::string& name, TextPos from, TextPos to,
                    bool wholeText) {
  TextBuffer& t = s.text;
  from = ClampPos(t, from);
  to = ClampPos(t, to);
  std::string_view end = s.opt.lineEnd == EditLineEnd::CrLf ? "\r\n" : "\n";
  int lastLine = to.line;
  // A block that ends at the start of a line ends with the line end before
  // it; a whole text has a line end after every line (an empty text is an
  // empty file).
  if (!wholeText && to.col == 0 && to.line > from.line) --lastLine;
  bool empty = from == to && (!wholeText || LineCount(t) == 1);
  std::function<void(EditHandle, std::string&)> hook = s.hooks.lineOut;
  EditOutput file(name);
  std::string& data = file.Buffer();
  std::string line;
  for (int l = from.line; !empty && l <= lastLine; ++l) {
    std::string_view text = LineText(t, l);
    size_t a = l == from.line ? static_cast<size_t>(from.col) : 0;
    size_t b = l == to.line ? static_cast<size_t>(to.col) : text.size();
    if (hook) {
      line.assign(text.substr(a, b - a));
      hook(s.handle, line);
      data += line;
    } else {
      data += text.substr(a, b - a);
    }
    data += end;
    file.Flush(false);
  }
  if (!file.Finish()) {
    s.writeFailed = true;
    int error = errno;
    ReportEditNotice(s, EditNotice::WriteFailed, name, true);
    errno = error;
    return false;
  }
  s.writeFailed = false;
  return true;
}

void ReportEditNotice(EditState& s, EditNotice notice, const std::string& name, bool loud) {
  int error = errno;
  if (s.hooks.notice) {
    std::function<void(EditHandle, EditNotice, const std::string&)> hook = s.hooks.notice;
    hook(s.handle, notice, name);
    return;
  }
  if (notice == EditNotice::NotFound) {
    ScreenBeep();
    return;
  }
  if (!loud) return;
  MessageBoxRequest box;
  box.title = notice == EditNotice::WriteFailed ? " Write Error " : " File Error ";
  box.body = NoticeText(notice, name, error);
  box.beep = true;
  ShowMessageBox(box);
}
