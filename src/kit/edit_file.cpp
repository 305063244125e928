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
#include "kit/msgbox.h"
#include "kit/screen.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

// A file's bytes for the load, read straight into a buffer of the file's
// length that nothing fills first. (A mapping of the file would save the
// copy, but another program that shortens the file meanwhile would end
// this one with SIGBUS.)
class FileBytes {
 public:
  // False (errno set) when the file cannot be read.
  bool Read(const std::string& name) {
    FdHolder fd(DosOpenFd(name, O_RDONLY));
    if (fd.fd < 0 && errno == ENODEV) {
      // A device (PRN and the like) reads through its stream: nothing.
      return DosOpenPtr(name, "rb") != nullptr;
    }
    if (fd.fd < 0) return false;
    struct stat st {};
    if (fstat(fd.fd, &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    // On until the end: a file that grew meanwhile, a pipe.
    size_t room = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1
                                                        : size_t{1} << 16;
    data_.reset(new char[room]);
    for (;;) {
      if (size_ == room) {
        std::unique_ptr<char[]> more(new char[room * 2]);
        std::memcpy(more.get(), data_.get(), size_);
        data_ = std::move(more);
        room *= 2;
      }
      ssize_t got = read(fd.fd, data_.get() + size_, room - size_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) break;
      size_ += static_cast<size_t>(got);
    }
    return true;
  }
  std::string_view View() const { return std::string_view(data_.get(), size_); }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

// Appends src to out with its tabs expanded to the tab stops.
void AppendExpandingTabs(std::string& out, std::string_view src, int tabWidth) {
  const size_t width = static_cast<size_t>(std::max(1, tabWidth));
  const size_t base = out.size();
  for (size_t at = 0; at < src.size();) {
    size_t tab = src.find('\t', at);
    if (tab == std::string_view::npos) tab = src.size();
    out.append(src.substr(at, tab - at));
    if (tab == src.size()) break;
    out.append(width - (out.size() - base) % width, ' ');
    at = tab + 1;
  }
}

constexpr size_t kSpareLines = 16;

// Splits the data into lines (LF, or CR LF, ends a line; nothing follows
// the last line end) and passes each through the line-in hook.
void SplitIntoLines(EditState& s, std::string_view data, LoadedLines& out) {
  out.lines.clear();
  out.endsWithLineEnd = !data.empty() && data.back() == '\n';
  size_t count = 1;
  for (const char *p = data.data(), *e = data.data() + data.size();
       (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(e - p)))); ++p)
    ++count;
  // Room for the few lines an insertion adds around them (see
  // LineStore::Insert), so that the vector can become the text's own.
  out.lines.reserve(count + kSpareLines);
  std::function<void(EditHandle, std::string&)> hook = s.hooks.lineIn;
  std::string work;
  size_t from = 0;
  while (from < data.size()) {
    size_t nl = data.find('\n', from);
    size_t end = nl == std::string::npos ? data.size() : nl;
    size_t cut =
        nl != std::string_view::npos && end > from && data[end - 1] == '\r' ? end - 1 : end;
    std::string_view text(data.data() + from, cut - from);
    if (hook) {
      // The hook works on one line kept from line to line; the lines it
      // leaves are each made at their own size (one allocation a line).
      work.assign(text);
      hook(s.handle, work);
      size_t a = 0;
      for (size_t b; (b = work.find('\n', a)) != std::string::npos; a = b + 1)
        out.lines.emplace_back(work, a, b - a);
      out.lines.emplace_back(work, a, std::string::npos);
    } else if (s.opt.expandTabs && text.find('\t') != std::string_view::npos) {
      std::string line;
      line.reserve(text.size() + 2 * static_cast<size_t>(std::max(1, s.opt.tabWidth)));
      AppendExpandingTabs(line, text, s.opt.tabWidth);
      out.lines.push_back(std::move(line));
    } else {
      out.lines.emplace_back(text);
    }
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
  FileBytes data;
  errno = 0;
  if (!data.Read(name)) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    SplitIntoLines(s, std::string_view(), out);
    return missing ? LoadResult::Missing : LoadResult::Failed;
  }
  SplitIntoLines(s, data.View(), out);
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
