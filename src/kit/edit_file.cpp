// Loading and writing the edit control's text, and its notices.
//
// A write never leaves a half-written file in place of a good one: the text
// goes to a new file beside the target, which is synced and then renamed
// over it, keeping its mode (platform/replace_file.h); on any failure the
// new file is removed, the old one stays whole and the failure is reported,
// never passed over as saved.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kit/edit_internal.h"
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

// Reads the whole file; false (errno set) when it cannot be read.
bool ReadWholeFile(const std::string& name, std::string& data) {
  FilePtr f = DosOpenPtr(name, "rb");
  if (!f) return false;
  struct stat st {};
  if (fstat(fileno(f.get()), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    size_t got = fread(chunk, 1, sizeof chunk, f.get());
    data.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  return !ferror(f.get());
}

void ExpandTabsInLine(std::string& line, int tabWidth) {
  if (line.find('\t') == std::string::npos) return;
  int width = std::max(1, tabWidth);
  std::string out;
  out.reserve(line.size() + 16);
  for (char c : line) {
    if (c == '\t') {
      out.append(width - static_cast<int>(out.size()) % width, ' ');
    } else {
      out += c;
    }
  }
  line.swap(out);
}

// Splits the data into lines (LF, or CR LF, ends a line; nothing follows
// the last line end) and passes each through the line-in hook.
void SplitIntoLines(EditState& s, const std::string& data, LoadedLines& out) {
  out.lines.clear();
  out.endsWithLineEnd = !data.empty() && data.back() == '\n';
  size_t count = 1;
  for (const char *p = data.data(), *e = data.data() + data.size();
       (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(e - p)))); ++p)
    ++count;
  out.lines.reserve(count);
  std::function<void(EditHandle, std::string&)> hook = s.hooks.lineIn;
  size_t from = 0;
  while (from < data.size()) {
    size_t nl = data.find('\n', from);
    size_t end = nl == std::string::npos ? data.size() : nl;
    size_t cut = nl != std::string::npos && end > from && data[end - 1] == '\r' ? end - 1 : end;
    std::string line(data, from, cut - from);
    if (hook) {
      hook(s.handle, line);
      size_t a = 0;
      for (size_t b; (b = line.find('\n', a)) != std::string::npos; a = b + 1)
        out.lines.emplace_back(line, a, b - a);
      if (a > 0) line.erase(0, a);
    } else if (s.opt.expandTabs) {
      ExpandTabsInLine(line, s.opt.tabWidth);
    }
    out.lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  if (out.lines.empty()) out.lines.emplace_back();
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

LoadResult LoadFileLines(EditState& s, const std::string& name, LoadedLines& out) {
  std::string data;
  errno = 0;
  if (!ReadWholeFile(name, data)) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    SplitIntoLines(s, std::string(), out);
    return missing ? LoadResult::Missing : LoadResult::Failed;
  }
  SplitIntoLines(s, data, out);
  return LoadResult::Ok;
}

void LoadMemoryLines(EditState& s, const std::string& text, LoadedLines& out) {
  SplitIntoLines(s, text, out);
}

void EditOutputLines(EditHandle h, const std::function<void(const std::string& line)>& out) {
  EditState* s = FindEditState(h);
  if (!s) return;
  std::string line;
  for (int l = 0; l < LineCount(s->text); ++l) {
    line = LineText(s->text, l);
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
    const std::string& text = LineText(t, l);
    size_t a = l == from.line ? static_cast<size_t>(from.col) : 0;
    size_t b = l == to.line ? static_cast<size_t>(to.col) : text.size();
    if (hook) {
      line.assign(text, a, b - a);
      hook(s.handle, line);
      data += line;
    } else {
      data.append(text, a, b - a);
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
