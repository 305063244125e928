// The mailbox save: rewrites the open mailbox from the message index.
//
// A message that holds no Ctrl-A byte cannot hold a separator line, so it
// goes to its target as one stretch of the old file (runs of unchanged
// messages join into one, copied by the kernel); only the rest is walked
// line by line. Both ways write the same bytes.
//
// The promise: a save may duplicate mail, it never loses any. At every
// moment, a kill -9 included, every message of the old mailbox is in the
// mailbox or in its ".bak"; a message written to the read file or the
// second file may also still be in the mailbox when the save is cut short.
// To keep it:
//   - the mailbox, the read file and the second file are written only under
//     their mail locks (dotlock and fcntl lock); a lock that cannot be had
//     is reported and nothing is written to that file;
//   - the old mailbox keeps its name until the new one is complete: the new
//     mailbox is written under a temporary name and synced, the read and
//     second files are synced, the old file is hard-linked (or copied and
//     synced) to the ".bak", and only then is the new file renamed over the
//     mailbox;
//   - mail appended while the save runs is copied into the new mailbox: the
//     length is checked again under the lock just before the rename, and
//     once more after it;
//   - any write error abandons the save: the new file is removed, the read
//     and second files are cut back to their old lengths, the mailbox stays
//     as it was, and the failure is reported. A failed save never leaves a
//     half-written mailbox for the next save to move over the backup;
//   - the index must describe the file on disk (same file, not shorter, each
//     message where the index has it); otherwise nothing is written.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "config/session.h"
#include "config/settings.h"
#include "mailbox/ctrl_a_runs.h"
#include "mailbox/line_scanner.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_file.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/replace_file.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr const char* kSeparatorLine = "\x01\x01\x01\r\n";
constexpr size_t kSeparatorLineLength = 5;
constexpr const char* kLfSeparatorLine = "\x01\x01\x01\n";
constexpr size_t kLfSeparatorLineLength = 4;
// The progress box is advanced at most this many times in one save.
constexpr uint64_t kProgressSteps = 1000;
constexpr size_t kWriteBlock = 1 << 20;
// Stretches at least this long go by the kernel's copy; shorter ones from
// the window of the old mailbox.
constexpr uint64_t kKernelCopy = 1 << 20;
constexpr size_t kWindowSize = 8 << 20;
// The kernel's copies under a small test write block.
constexpr uint64_t kSmallCopyChunk = 4096;
constexpr uint64_t kReadAheadFrom = 4 * uint64_t{kWindowSize};
constexpr size_t kArenaSize = 256 << 10;
constexpr size_t kMaxPieces = 512;
constexpr int kSaveLockWaitMs = 10000;
size_t gWriteBlock = kWriteBlock;
int gLockWaitMs = kSaveLockWaitMs;
constexpr const char* kTempSuffix = ".kv-saving";
// Blank lines between messages are only kept once real text follows them;
// past this much they are kept anyway.
constexpr size_t kMaxPendingBlank = 64 * 1024;
// Rounds of copying mail that arrived during the save before giving up.
constexpr int kMaxTailRounds = 100;

std::function<void()> gBeforeReplaceHook;
std::function<void()> gBeforeRenameHook;
bool gBackupByCopy = false;
bool gWalkAllLines = false;

const char* kLeftAsItWas = "The mailbox was left as it was.";

struct SaveTarget;

// The old mailbox as the blocks of the save read it: a large window of its
// bytes that the targets write from directly. Moving the window on first
// writes out what the targets still hold of it. In a large file the next
// window is read on a thread of its own while this one is written.
struct WindowRead {
  std::vector<char> buf;
  uint64_t start = 0;
  size_t size = 0;
  bool readError = false;
  int readErrno = 0;
  bool ended = false;

  void Load(int fd, uint64_t offset, uint64_t limit);
};

struct SourceWindow {
  int fd = -1;
  uint64_t limit = 0;  // nothing at or past this is read
  WindowRead now, ahead;
  std::thread reader;  // filling `ahead`, when running
  std::vector<SaveTarget*> users;
  bool readError = false;
  int readErrno = 0;
  bool ended = false;  // the file ended before the limit (it shrank)

  ~SourceWindow() {
    if (reader.joinable()) reader.join();
  }
  // Points p at the bytes from `offset` on; how many of the `length` asked
  // for lie there (0: the read failed or the file ended).
  size_t Bytes(uint64_t offset, uint64_t length, const char*& p);
  void ReadAhead();
};

// One file the save writes: the new mailbox, the read file or the second file.
//
// What goes to it is kept in order as a gather list of pieces: copies of
// line pieces (in a fixed arena, so the pointers stay good) and stretches of
// the source window, written with one writev once they add up to a write
// block. A stretch of the old mailbox that goes over as it is first waits
// as a range (so that the stretches of neighbouring messages join up); a
// long one is copied by the kernel (copy_file_range), a short one joins the
// gather list from the window.
struct SaveTarget {
  std::string path;
  MailLock lock;
  FdHolder fd;                             // the read or second file
  FileReplacement* replacement = nullptr;  // the new mailbox
  uint64_t startLength = 0;                // cut back to this on failure
  std::string cutPadding;  // the DOS end-of-file padding cut off, put back on failure
  bool opened = false;
  bool unavailable = false;  // could not be opened or locked: use the mailbox
  bool failed = false;
  bool wroteAny = false;
  int error = 0;

  SourceWindow* window = nullptr;
  std::vector<iovec> gather;
  size_t gatherBytes = 0;
  std::unique_ptr<char[]> arena;
  size_t arenaUsed = 0;
  uint64_t copyFrom = 0, copyLength = 0;  // the stretch waiting to be copied

  // Nothing written to the file and nothing waiting.
  bool NothingYet() const {
    return startLength == 0 && !wroteAny && gather.empty() && copyLength == 0;
  }
  void Put(const char* data, size_t n) {
    if (failed || n == 0) return;
    EndCopy();
    if (n > kArenaSize) {
      FlushGather();
      if (!failed && !DosWriteAll(Fd(), data, n)) Fail();
      if (!failed) wroteAny = true;
      return;
    }
    if (!arena) arena.reset(new char[kArenaSize]);
    if (arenaUsed + n > kArenaSize) FlushGather();
    char* at = arena.get() + arenaUsed;
    std::memcpy(at, data, n);
    arenaUsed += n;
    AddPiece(at, n);
  }
  // The bytes [offset, offset + n) of the old mailbox, as they are.
  void Copy(uint64_t offset, uint64_t n) {
    if (failed || n == 0) return;
    if (copyLength > 0 && copyFrom + copyLength == offset) {
      copyLength += n;
      return;
    }
    EndCopy();
    copyFrom = offset;
    copyLength = n;
  }
  bool Flush() {
    EndCopy();
    FlushGather();
    return !failed;
  }
  bool Sync() {
    if (!Flush()) return false;
    if (!DosSync(Fd())) {
      Fail();
      return false;
    }
    return true;
  }
  int Fd() const { return replacement ? replacement->fd.fd : fd.fd; }

  void Fail() {
    failed = true;
    error = errno;
  }
  void AddPiece(const char* p, size_t n) {
    if (!gather.empty() &&
        static_cast<const char*>(gather.back().iov_base) + gather.back().iov_len == p)
      gather.back().iov_len += n;
    else
      gather.push_back({const_cast<char*>(p), n});
    gatherBytes += n;
    if (gatherBytes >= gWriteBlock || gather.size() >= kMaxPieces) FlushGather();
  }
  void FlushGather() {
    if (gather.empty()) return;
    if (!failed && !DosWriteAllV(Fd(), gather.data(), static_cast<int>(gather.size()))) Fail();
    if (!failed) wroteAny = true;
    gather.clear();
    gatherBytes = 0;
    arenaUsed = 0;
  }
  // Sends the waiting stretch on its way.
  void EndCopy() {
    if (copyLength == 0) return;
    uint64_t offset = copyFrom, left = copyLength;
    copyLength = 0;
    if (failed) return;
    if (left >= kKernelCopy) {
      FlushGather();
      if (failed) return;
      // A small write block (tests) makes many writes here as elsewhere.
      const uint64_t chunk =
          gWriteBlock >= kWriteBlock ? left : std::max<uint64_t>(gWriteBlock, kSmallCopyChunk);
      while (left > 0) {
        uint64_t n = std::min(left, chunk), done = 0;
        if (!DosCopyRange(window->fd, offset, Fd(), n, &done)) {
          // The rest goes through the window, which tells a read error
          // from a write error; the file having ended is a mismatch.
          offset += done;
          left -= done;
          if (errno == ENODATA) {
            window->ended = true;
            return;
          }
          break;
        }
        wroteAny = true;
        offset += n;
        left -= n;
      }
    }
    while (left > 0 && !failed) {
      const char* p = nullptr;
      size_t n = window->Bytes(offset, left, p);
      if (n == 0) return;
      // A small write block (tests) writes a line at a time, as the walk
      // of the lines does.
      if (gWriteBlock < kWriteBlock) {
        const void* nl = std::memchr(p, '\n', n);
        if (nl) n = static_cast<size_t>(static_cast<const char*>(nl) - p) + 1;
      }
      AddPiece(p, n);
      offset += n;
      left -= n;
    }
  }
};

void WindowRead::Load(int fd, uint64_t offset, uint64_t limit) {
  if (buf.empty()) buf.resize(kWindowSize);
  start = offset;
  size = 0;
  readError = ended = false;
  const size_t want =
      offset < limit ? static_cast<size_t>(std::min<uint64_t>(buf.size(), limit - offset)) : 0;
  if (want == 0) ended = true;
  while (size < want) {
    ssize_t got = DosPread(fd, buf.data() + size, want - size, static_cast<off_t>(offset + size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      readError = true;
      readErrno = errno;
      break;
    }
    if (got == 0) {
      ended = true;
      break;
    }
    size += static_cast<size_t>(got);
  }
}

void SourceWindow::ReadAhead() {
  const uint64_t next = now.start + now.size;
  // Only in a file of many windows; a small one (and every test of the read
  // fault switch) is read on this thread alone.
  if (limit < kReadAheadFrom || next >= limit || now.size < kWindowSize) return;
  try {
    reader = std::thread([this, next] { ahead.Load(fd, next, limit); });
  } catch (const std::system_error&) {
  }
}

size_t SourceWindow::Bytes(uint64_t offset, uint64_t length, const char*& p) {
  if (offset < now.start || offset >= now.start + now.size) {
    for (SaveTarget* t : users) t->FlushGather();
    bool took = false;
    if (reader.joinable()) {
      reader.join();
      if (ahead.start == offset && !ahead.readError && !ahead.ended) {
        std::swap(now, ahead);
        took = true;
      }
    }
    if (!took) now.Load(fd, offset, limit);
    if (now.readError) {
      readError = true;
      readErrno = now.readErrno;
    }
    if (now.ended) ended = true;
    if (now.size == 0) return 0;
    ReadAhead();
  }
  p = now.buf.data() + (offset - now.start);
  return static_cast<size_t>(std::min<uint64_t>(length, now.start + now.size - offset));
}

bool SameFile(const std::string& a, const std::string& b) {
  std::string ha = HostPath(a), hb = HostPath(b);
  struct stat sa, sb;
  if (stat(ha.c_str(), &sa) == 0 && stat(hb.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return ha == hb;
}

// Opens and locks the read file or the second file for appending. The lock
// comes first: it refuses a symlink or a file with a second name, and the
// descriptor written through must be the very file locked.
bool OpenAppendTarget(SaveTarget& t) {
  t.opened = true;
  // The read and second files are the user's own: never a file of another
  // user's or of the installation's, whatever the settings or links say.
  if (!CheckOwnFilePath(t.path)) {
    t.unavailable = true;
    return false;
  }
  MakeParentDirectory(t.path);
  if (!LockMailFile(t.path, t.lock, true, gLockWaitMs)) {
    if (errno == EWOULDBLOCK)
      ErrorNotice(Centred("Cannot lock " + t.path + "\nIts messages stay in the mailbox."));
    else
      FileErrorNotice(t.path);
    t.unavailable = true;
    return false;
  }
  // Read as well: the padding at its end is looked for.
  t.fd = FdHolder(DosOpenFd(t.path, O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  struct stat st, locked;
  if (t.fd.fd >= 0 && fstat(t.fd.fd, &st) == 0 && fstat(t.lock.fd, &locked) == 0 &&
      st.st_dev == locked.st_dev && st.st_ino == locked.st_ino) {
    // The messages follow the old text directly, as with every append: an
    // end-of-file mark or NUL padding left by a DOS program is cut off
    // first (and put back if the save fails).
    uint64_t size = static_cast<uint64_t>(st.st_size);
    t.startLength = LengthWithoutEndPadding(t.fd.fd, size);
    if (t.startLength < size) {
      t.cutPadding.resize(static_cast<size_t>(size - t.startLength));
      if (DosPread(t.fd.fd, t.cutPadding.data(), t.cutPadding.size(),
                   static_cast<off_t>(t.startLength)) !=
              static_cast<ssize_t>(t.cutPadding.size()) ||
          ftruncate(t.fd.fd, static_cast<off_t>(t.startLength)) != 0) {
        t.startLength = size;
        t.cutPadding.clear();
      }
    }
    // A last line without a line end (a message that ended the mailbox it
    // came from) gets one: the separator written next must start a line,
    // or the message after it would be read as part of that last one.
    char last = '\n';
    if (t.startLength > 0 &&
        DosPread(t.fd.fd, &last, 1, static_cast<off_t>(t.startLength - 1)) == 1 && last != '\n')
      t.Put("\r\n", 2);
    return true;
  }
  if (t.fd.fd >= 0) errno = EMLINK;
  FileErrorNotice(t.path);
  t.fd = FdHolder();
  UnlockMailFile(t.lock);
  t.unavailable = true;
  return false;
}

// "^A^A^A" and its line end, as every mailbox writer puts it.
bool IsPlainSeparator(const LinePiece& p) {
  size_t n = p.len;
  while (n > 0 && (p.data[n - 1] == '\n' || p.data[n - 1] == '\r')) --n;
  return n == 3 && p.data[1] == kSeparatorLine[1] && p.data[2] == kSeparatorLine[2] && n < p.len;
}

bool IsBlankPiece(const LinePiece& p) {
  for (size_t i = 0; i < p.len; ++i)
    if (static_cast<unsigned char>(p.data[i]) >= 33) return false;
  return true;
}

// The walk over the old mailbox: each stretch from one separator line to the
// next goes to the target its index record chooses; stretches the index does
// not know (a header that never ended, mail that arrived after the read)
// stay in the mailbox.
struct SaveWalk {
  SaveTarget* mailbox = nullptr;
  SaveTarget* readFile = nullptr;
  SaveTarget* second = nullptr;
  uint32_t next = 0;  // next index record expected
  SaveTarget* dest = nullptr;
  bool inChunk = false;
  bool gap = false;
  bool gapStarted = false;
  std::string pendingBlank;
  bool mismatch = false;

  SaveTarget* TargetFor(uint8_t status) {
    if (status & (kStatusDeleted | kStatusSaved)) return nullptr;
    SaveTarget* t = mailbox;
    if (status & kStatusRead)
      t = readFile;
    else if (status & kStatusMoved)
      t = second;
    if (t != mailbox) {
      if (!t->opened) OpenAppendTarget(*t);
      if (t->unavailable) t = mailbox;
    }
    return t;
  }

  // The separator line written for the chunk: the save's own for a plain
  // one, else the piece itself. A piece that only begins with Ctrl-A (a line
  // of binary data, or a piece of a long line) is a separator to the reader,
  // but its bytes belong to the mailbox and are kept as they were.
  std::string separator;
  bool plainSeparator = true;

  // Writes the chunk's separator line. The reader takes a file for a mailbox
  // only when it begins with a plain separator: a line that only begins with
  // Ctrl-A and would come first in its file goes after one.
  // `asInFile`: the file holds the very bytes of the line at `position`, so
  // they join the copy of the stretch around them.
  void PutSeparator(SaveTarget& t, bool asInFile = false, uint64_t position = 0) {
    if (!plainSeparator && t.NothingYet()) t.Put(kSeparatorLine, kSeparatorLineLength);
    if (asInFile)
      t.Copy(position, separator.size());
    else
      t.Put(separator.data(), separator.size());
  }

  uint64_t progressStep = 1;
  uint64_t nextProgress = 0;

  void StartChunk(uint64_t chunkStart, uint64_t position, const LinePiece* piece = nullptr,
                  bool asInFile = false) {
    inChunk = true;
    pendingBlank.clear();
    gapStarted = false;
    plainSeparator = !piece || IsPlainSeparator(*piece);
    if (!plainSeparator)
      separator.assign(piece->data, piece->len);
    else
      separator.assign(kSeparatorLine, kSeparatorLineLength);
    uint32_t count = IndexCount();
    if (next < count) {
      const IndexEntry* rec = IndexRecordAt(next);
      if (rec->offset == chunkStart) {
        gap = false;
        dest = TargetFor(rec->status);
        if (dest) PutSeparator(*dest, asInFile, position);
        if (position >= nextProgress) {
          char text[64];
          std::snprintf(text, sizeof text, "Processing Message #%u", next);
          ProgressBox(Centred(text).c_str(), 0, position);
          nextProgress = position + progressStep;
        }
        ++next;
        return;
      }
      if (rec->offset < chunkStart) mismatch = true;
    }
    gap = true;
    dest = mailbox;
    // Such a line is text of the mailbox, even when nothing but blank
    // lines or the next separator follows it.
    if (!plainSeparator) {
      PutSeparator(*mailbox);
      gapStarted = true;
    }
  }

  void Piece(const LinePiece& p) {
    if (p.IsSeparator()) {
      StartChunk(p.offset + p.len, p.offset, &p);
      return;
    }
    if (!inChunk) StartChunk(p.offset, p.offset);
    if (!gap) {
      if (dest) dest->Put(p.data, p.len);
      return;
    }
    if (!gapStarted) {
      if (IsBlankPiece(p) && pendingBlank.size() < kMaxPendingBlank) {
        pendingBlank.append(p.data, p.len);
        return;
      }
      PutSeparator(*mailbox);
      mailbox->Put(pendingBlank.data(), pendingBlank.size());
      pendingBlank.clear();
      gapStarted = true;
    }
    mailbox->Put(p.data, p.len);
  }

  bool readError = false;
  int readErrno = 0;

  void Walk(int fd, uint64_t from, uint64_t to) {
    LineScanner scan;
    scan.Start(fd, from, to);
    LinePiece p;
    while (!mismatch && scan.Next(p)) Piece(p);
    if (scan.readError) {
      readError = true;
      readErrno = scan.readErrno;
    }
  }

  // The same walk over [0, to), taking every message that holds no Ctrl-A
  // byte as one stretch: from its separator line to the next run of Ctrl-A
  // that starts a line (a separator line, the one place where its chunk
  // ends) or to the end. Gives the bytes the line walk gives; the lines are
  // walked only where a message holds a Ctrl-A byte elsewhere, where a
  // separator line is not one of the two plain forms, and in the chunks the
  // index does not know.
  void WalkBlocks(int fd, uint64_t to, const std::vector<CtrlARun>& runs) {
    size_t r = 0;
    uint64_t pos = 0;  // always the start of a piece
    LineScanner scan;
    while (pos < to && !mismatch) {
      while (r < runs.size() && runs[r].offset < pos) ++r;
      const CtrlARun* run = r < runs.size() && runs[r].offset == pos ? &runs[r] : nullptr;
      if (run && run->form != CtrlARun::kOther) {
        const bool crLf = run->form == CtrlARun::kSeparatorCrLf;
        const LinePiece line{crLf ? kSeparatorLine : kLfSeparatorLine,
                             crLf ? kSeparatorLineLength : kLfSeparatorLineLength, pos};
        StartChunk(pos + line.len, pos, &line, crLf);
        pos += line.len;
        const CtrlARun* following = r + 1 < runs.size() ? &runs[r + 1] : nullptr;
        if (!gap && !mismatch && (!following || following->offset >= to || following->lineStart)) {
          const uint64_t end = following && following->offset < to ? following->offset : to;
          if (dest) dest->Copy(pos, end - pos);
          pos = end;
          continue;
        }
      }
      // The lines, up to the next separator line the blocks can take on.
      scan.Start(fd, pos, to);
      LinePiece p;
      bool resumed = false;
      while (!mismatch && scan.Next(p)) {
        if (p.IsSeparator() && p.offset > pos && PlainRunAt(runs, p.offset)) {
          pos = p.offset;
          resumed = true;
          break;
        }
        Piece(p);
      }
      if (scan.readError) {
        readError = true;
        readErrno = scan.readErrno;
        return;
      }
      if (!resumed) pos = to;
    }
  }

  // What the window met while the targets wrote from it.
  void NoteWindow(const SourceWindow& window) {
    if (window.readError && !readError) {
      readError = true;
      readErrno = window.readErrno;
    }
    if (window.ended) mismatch = true;
  }

  static bool PlainRunAt(const std::vector<CtrlARun>& runs, uint64_t offset) {
    auto it = std::lower_bound(runs.begin(), runs.end(), offset,
                               [](const CtrlARun& run, uint64_t at) { return run.offset < at; });
    return it != runs.end() && it->offset == offset && it->form != CtrlARun::kOther;
  }
};

bool AnyFailed(const SaveTarget& a, const SaveTarget& b, const SaveTarget& c) {
  return a.failed || b.failed || c.failed;
}

// Undoes what the save wrote and says why the mailbox was left alone.
void AbandonSave(SaveTarget& mailbox, SaveTarget& readFile, SaveTarget& second,
                 const std::string& backupTemp, const std::string& reason) {
  for (SaveTarget* t : {&readFile, &second}) {
    if (t->fd.fd >= 0 && !t->unavailable &&
        ftruncate(t->fd.fd, static_cast<off_t>(t->startLength)) == 0) {
      if (!t->cutPadding.empty() && pwrite(t->fd.fd, t->cutPadding.data(), t->cutPadding.size(),
                                           static_cast<off_t>(t->startLength)) < 0) {
        // The file keeps its old text; only the padding after it is gone.
      }
      DosSync(t->fd.fd);
    }
  }
  if (mailbox.replacement) AbandonReplace(*mailbox.replacement);
  if (!backupTemp.empty()) DosRemove(backupTemp);
  ProgressBox(nullptr, 0, 0);
  ErrorNotice(Centred(reason + "\n" + kLeftAsItWas));
}

std::string WriteFailureText(const SaveTarget& mailbox, const SaveTarget& readFile,
                             const SaveTarget& second) {
  if (mailbox.failed)
    return mailbox.wroteAny ? "write new mailbox failure2" : "write new mailbox failure1";
  const SaveTarget& t = readFile.failed ? readFile : second;
  return "Cannot write " + t.path + "\n" + std::strerror(t.error);
}

std::string ReadFailureText(const std::string& mboxPath, int error) {
  return "Cannot read the mailbox " + mboxPath + "\n" + std::strerror(error);
}

// Copies the old mailbox into backupTemp (where no hard link can be made).
bool CopyFile(int from, uint64_t length, const std::string& to, mode_t mode) {
  FdHolder out(DosOpenFd(to, O_WRONLY | O_CREAT | O_EXCL, mode));
  if (out.fd < 0) return false;
  std::vector<char> block(gWriteBlock);
  uint64_t pos = 0;
  while (pos < length) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(block.size(), length - pos));
    ssize_t got = DosPread(from, block.data(), want, static_cast<off_t>(pos));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    if (!DosWriteAll(out.fd, block.data(), static_cast<size_t>(got))) return false;
    pos += static_cast<uint64_t>(got);
  }
  return DosSync(out.fd);
}

// An abandoned save leaves the mailbox as it was; a backup that is only a
// second name of it goes, for a mailbox with two names is refused by every
// later append and save.
void DropBackupLink(const std::string& backup, const struct stat& mailbox) {
  struct stat b;
  if (stat(HostPath(backup).c_str(), &b) == 0 && b.st_dev == mailbox.st_dev &&
      b.st_ino == mailbox.st_ino)
    DosRemove(backup);
}

uint64_t CurrentLength(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

void SetSaveBeforeReplaceHook(std::function<void()> hook) {
  gBeforeReplaceHook = std::move(hook);
}

void SetSaveBeforeRenameHook(std::function<void()> hook) {
  gBeforeRenameHook = std::move(hook);
}

void SetSaveBackupByCopy(bool copy) {
  gBackupByCopy = copy;
}

void SetSaveWalkAllLines(bool walk) {
  gWalkAllLines = walk;
}

void SetSaveWriteBlock(size_t bytes) {
  gWriteBlock = bytes ? bytes : kWriteBlock;
}

void SetSaveLockWaitMs(int ms) {
  gLockWaitMs = ms ? ms : kSaveLockWaitMs;
}

SaveFileNames SaveNamesFor(const std::string& mailboxPath) {
  size_t nameStart = mailboxPath.find_last_of("\\/");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = mailboxPath.find('.', nameStart);
  std::string base = dot == std::string::npos ? mailboxPath : mailboxPath.substr(0, dot);
  return {base + ".bak", base + ".2nd"};
}

std::vector<std::string> SaveLinkNames(const std::string& mailboxPath) {
  const std::string backups[] = {SaveNamesFor(mailboxPath).backup, mailboxPath + ".bak"};
  std::vector<std::string> names;
  for (const std::string& b : backups) {
    names.push_back(b);
    names.push_back(b + kTempSuffix);
  }
  return names;
}

bool SaveMailbox() {
  const std::string mboxPath = gState.mailboxPath;
  SaveFileNames names = SaveNamesFor(mboxPath);

  // Taken first: a backup name that a killed save left on the mailbox goes
  // with the lock, and the mailbox has one name again.
  MailLock mailboxLock;
  if (!LockMailFile(mboxPath, mailboxLock, false, gLockWaitMs, LockWaitNote{},
                    SaveLinkNames(mboxPath))) {
    std::string why = errno == ENOENT ? "Mailbox not found:\n" + mboxPath
                      : errno == EWOULDBLOCK
                          ? "Mailbox is locked by another program:\n" + mboxPath
                          : "Cannot lock the mailbox " + mboxPath + "\n" + std::strerror(errno);
    ErrorNotice(Centred(why) + "\n" + Centred(kLeftAsItWas));
    return false;
  }
  // A mailbox named like its own backup keeps the backup beside it.
  if (SameFile(names.backup, mboxPath)) names.backup = mboxPath + ".bak";
  FdHolder old(DosOpenFd(mboxPath, O_RDONLY));
  struct stat st;
  if (old.fd < 0 || fstat(old.fd, &st) != 0) {
    ErrorNotice(Centred("Unable to Open Mailbox!\n" + mboxPath));
    return false;
  }
  const IndexedMailboxFile& id = gMailboxFile;
  if (!StillIndexedMailbox(IdentityOf(mboxPath, st, static_cast<uint64_t>(st.st_size)))) {
    ErrorNotice(
        Centred("The mailbox has changed since it was read:\n" + mboxPath + "\n" + kLeftAsItWas));
    return false;
  }
  if (!id.refusal.empty()) {
    ErrorNotice(Centred(id.refusal + "\n" + kLeftAsItWas));
    return false;
  }
  uint64_t length = static_cast<uint64_t>(st.st_size);

  SaveTarget mailbox, readFile, second;
  mailbox.path = mboxPath + kTempSuffix;
  readFile.path = UserMailFile("msgfile");
  for (char& c : readFile.path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  second.path = names.second;
  // Messages whose target is the mailbox itself simply stay in it.
  for (SaveTarget* t : {&readFile, &second}) {
    if (SameFile(t->path, mboxPath)) t->opened = t->unavailable = true;
  }

  // The new mailbox takes the old one's mode and, where allowed, its owner.
  // Its temporary name is fixed: only a save, under the mailbox's lock,
  // writes it, and one left by a save that was cut short is removed first.
  FileReplacement newMailbox;
  ReplaceOptions options;
  const std::string hostMailbox = HostPath(mboxPath);
  options.temporaryName = hostMailbox.substr(hostMailbox.find_last_of('/') + 1) + kTempSuffix;
  if (!BeginReplace(newMailbox, hostMailbox, options)) {
    FileErrorNotice(mailbox.path);
    return false;
  }
  mailbox.replacement = &newMailbox;
  mailbox.opened = true;

  ProgressBox("Saving Mailbox", length, 0);
  SaveWalk walk;
  walk.mailbox = &mailbox;
  walk.readFile = &readFile;
  walk.second = &second;
  walk.progressStep = std::max<uint64_t>(1, length / kProgressSteps);
  // The messages without a Ctrl-A byte inside go as whole stretches, the
  // rest line by line; where the Ctrl-A bytes cannot be found, every line.
  SourceWindow window;
  window.fd = old.fd;
  window.limit = length;
  window.users = {&mailbox, &readFile, &second};
  for (SaveTarget* t : window.users) t->window = &window;
  std::vector<CtrlARun> runs;
  if (!gWalkAllLines && FindCtrlARuns(old.fd, length, runs))
    walk.WalkBlocks(old.fd, length, runs);
  else
    walk.Walk(old.fd, 0, length);
  std::vector<CtrlARun>().swap(runs);
  // Everything the walk made is written before the old file gets its second
  // name: from then on until the rename only the mail that came in meanwhile
  // is written.
  for (SaveTarget* t : window.users) t->Flush();
  walk.NoteWindow(window);
  if (walk.readError) {
    AbandonSave(mailbox, readFile, second, "", ReadFailureText(mboxPath, walk.readErrno));
    return false;
  }
  if (walk.mismatch || walk.next < IndexCount()) {
    AbandonSave(mailbox, readFile, second, "",
                "The mailbox does not match its index:\n" + mboxPath);
    return false;
  }
  // The read and second files are complete and on disk before the mailbox
  // lets go of their messages; the new mailbox is synced now too, so that
  // the long sync of a large one is not made while the old file has two
  // names (the replacement syncs it again, with the late mail).
  for (SaveTarget* t : {&readFile, &second})
    if (t->fd.fd >= 0 && !t->unavailable) t->Sync();
  mailbox.Sync();
  if (AnyFailed(mailbox, readFile, second)) {
    AbandonSave(mailbox, readFile, second, "", WriteFailureText(mailbox, readFile, second));
    return false;
  }

  // The backup: a second name for the old file, or a synced copy of it.
  std::string backupTemp = names.backup + kTempSuffix;
  DosRemove(backupTemp);
  bool linked =
      !gBackupByCopy && link(HostPath(mboxPath).c_str(), HostPath(backupTemp).c_str()) == 0;
  if (!linked && !CopyFile(old.fd, CurrentLength(old.fd), backupTemp, st.st_mode & 07777)) {
    AbandonSave(mailbox, readFile, second, backupTemp,
                "Cannot write the backup " + names.backup + "\n" + std::strerror(errno));
    return false;
  }
  if (!DosRename(backupTemp, names.backup)) {
    AbandonSave(mailbox, readFile, second, backupTemp,
                "Mailbox not moved to its backup name:\n" + names.backup);
    return false;
  }

  // Mail that came in during the save goes into the new mailbox.
  if (gBeforeReplaceHook) gBeforeReplaceHook();
  uint64_t done = length;
  for (int round = 0; round < kMaxTailRounds; ++round) {
    uint64_t now = CurrentLength(old.fd);
    if (now <= done) break;
    walk.Walk(old.fd, done, now);
    done = now;
  }
  for (SaveTarget* t : {&readFile, &second})
    if (t->fd.fd >= 0 && !t->unavailable) t->Sync();
  mailbox.Flush();  // the replacement syncs it
  walk.NoteWindow(window);
  if (walk.readError) {
    DropBackupLink(names.backup, st);
    AbandonSave(mailbox, readFile, second, "", ReadFailureText(mboxPath, walk.readErrno));
    return false;
  }
  if (walk.mismatch) {
    DropBackupLink(names.backup, st);
    AbandonSave(mailbox, readFile, second, "",
                "The mailbox does not match its index:\n" + mboxPath);
    return false;
  }
  if (AnyFailed(mailbox, readFile, second)) {
    DropBackupLink(names.backup, st);
    AbandonSave(mailbox, readFile, second, "", WriteFailureText(mailbox, readFile, second));
    return false;
  }
  struct stat named;
  if (stat(HostPath(mboxPath).c_str(), &named) != 0 || named.st_ino != st.st_ino ||
      named.st_dev != st.st_dev) {
    AbandonSave(mailbox, readFile, second, "",
                "The mailbox was replaced during the save:\n" + mboxPath);
    return false;
  }
  if (gBeforeRenameHook) gBeforeRenameHook();
  ReplaceResult placed = CommitReplace(newMailbox);
  if (placed == ReplaceResult::WriteFailed) {
    mailbox.failed = true;
    mailbox.error = errno;
    DropBackupLink(names.backup, st);
    AbandonSave(mailbox, readFile, second, "", WriteFailureText(mailbox, readFile, second));
    return false;
  }
  if (!InPlace(placed)) {
    DropBackupLink(names.backup, st);
    AbandonSave(mailbox, readFile, second, "", "Cannot replace the mailbox:\n" + mboxPath);
    return false;
  }
  if (placed == ReplaceResult::Unsynced)
    ErrorNotice(Centred("The mailbox was saved, but its directory could not be synced:\n" +
                        mboxPath + "\n" + std::strerror(errno)));

  // A writer that took no lock may still have added to the old file in the
  // last moment; what it wrote goes after the new mailbox's messages.
  uint64_t last = CurrentLength(old.fd);
  if (last > done) {
    SaveTarget late;
    late.path = mboxPath;
    late.fd = FdHolder(DosOpenFd(mboxPath, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    walk.mailbox = &late;
    walk.dest = walk.gap ? &late : walk.dest == &mailbox ? &late : walk.dest;
    if (late.fd.fd >= 0) {
      walk.Walk(old.fd, done, last);
      late.Sync();
      for (SaveTarget* t : {&readFile, &second})
        if (t->fd.fd >= 0 && !t->unavailable) t->Sync();
    }
    if (late.fd.fd < 0 || late.failed || walk.readError)
      ErrorNotice(Centred("Mail that arrived during the save is only in\n" + names.backup));
  }

  // The read and second files were synced; a close that still fails is
  // said all the same.
  for (SaveTarget* t : {&readFile, &second}) {
    if (t->fd.fd >= 0 && close(t->fd.release()) != 0)
      ErrorNotice(Centred("Cannot close " + t->path + "\n" + std::strerror(errno)));
  }
  ProgressBox(nullptr, 0, 0);
  gState.recordedSize = 0;
  gMailboxFile.valid = false;  // the index now describes the backup
  return true;
}
