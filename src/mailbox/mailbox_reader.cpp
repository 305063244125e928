// The mailbox reader: builds the message index from a mailbox file, fully or
// from the length recorded at the last read.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/session.h"
#include "config/session_hooks.h"
#include "mailbox/header_format.h"
#include "mailbox/line_scanner.h"
#include "mailbox/mailbox.h"
#include "mailbox/mailbox_file.h"
#include "mailbox/mailbox_pieces.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "support/notice.h"

IndexedMailboxFile gMailboxFile;
MailboxListHooks gMailboxListHooks;

namespace {

constexpr const char* kSeparatorStart = "\x01\x01\x01";
// How long the reader waits for a writer that holds the lock.
constexpr int kReadLockWaitMs = 2000;

uint64_t FileLength(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

std::string Substitute(const char* fmt, const std::string& text) {
  std::string s(fmt);
  size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, text);
  return s;
}

// A mailbox whose separator line ends in a CR without a line feed: its
// lines end in CR alone (a file from a Mac or a broken transfer).
bool LinesEndInCarriageReturns(const LinePiece& first) {
  return first.len >= 4 && std::string_view(first.data, 3) == kSeparatorStart &&
         first.data[3] == '\r' && (first.len == 4 || first.data[4] != '\n');
}

// A read error cut the index short: it lists what was read, and the save
// refuses to rewrite the mailbox from it.
void ReportReadError(const std::string& path, int error) {
  gMailboxFile.refusal = "The mailbox could not be read to its end:\n" + path;
  ErrorNotice(
      Centred(gMailboxFile.refusal + "\n" + std::strerror(error) + "\nIt will not be rewritten."));
}

// Where the piece that holds the byte before `end` begins, as a read of the
// whole file cuts it: pieces end at line feeds and after every 254 bytes of
// a line, so an append read after a last line without its line end must
// start there to see the pieces (and the separators) a whole read sees.
uint64_t PieceStartBefore(int fd, uint64_t end) {
  char last = '\n';
  if (end == 0 || DosPread(fd, &last, 1, static_cast<off_t>(end - 1)) != 1 || last == '\n')
    return end;
  constexpr size_t kBackBlock = 64 * 1024;
  std::vector<char> block(kBackBlock);
  uint64_t lineStart = 0;
  for (uint64_t pos = end; pos > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kBackBlock, pos));
    if (DosPread(fd, block.data(), n, static_cast<off_t>(pos - n)) != static_cast<ssize_t>(n))
      return end;  // the pieces as the last read saw them
    if (const void* lf = memrchr(block.data(), '\n', n)) {
      lineStart = pos - n + static_cast<uint64_t>(static_cast<const char*>(lf) - block.data()) + 1;
      break;
    }
    pos -= n;
  }
  return lineStart + (end - 1 - lineStart) / kMaxLinePiece * kMaxLinePiece;
}

}  // namespace

uint64_t SnapshotLength(const std::string& dosPath, int fd) {
  MailLock lock;
  LockMailFile(dosPath, lock, false, kReadLockWaitMs);  // unlocked: read what is there
  uint64_t length = FileLength(fd);
  UnlockMailFile(lock);
  return length;
}

void ReadMailbox(bool append) {
  const std::string path = gState.mailboxPath;
  if (!DosExists(path)) {
    SetMailboxCommands(false);
    // The status line names the missing mailbox and its empty count while
    // the note is up, not the one shown before.
    StatusLineRefresh();
    ProgramNote("No Unread Mail");
    return;
  }
  FdHolder fd(DosOpenFd(path, O_RDONLY));
  if (fd.fd < 0) {
    ErrorNotice(Substitute("Unable to Open Mailbox!\n%s", path));
    return;
  }
  struct stat st;
  if (fstat(fd.fd, &st) != 0) {
    ErrorNotice(Centred("Unable to Read Mailbox!\n" + path + "\n" + std::strerror(errno)));
    return;
  }
  const MailboxIdentity now = IdentityOf(path, st, SnapshotLength(path, fd.fd));
  const uint64_t length = now.size;

  // An append read continues where the last read ended only while the file
  // is the one read then and has not shrunk; otherwise the index no longer
  // matches it, and the whole file is read again.
  if (append && (!StillIndexedMailbox(now) || gMailboxFile.identity.size != gState.recordedSize))
    append = false;

  uint64_t start = 0, readEnd = 0;
  uint32_t number = 1;
  if (append) {
    readEnd = gMailboxFile.identity.size;
    start = PieceStartBefore(fd.fd, readEnd);
    // After the last message of the index: in a searched view the count of
    // the list holds only the messages found.
    number = IndexCount() + 1;
  } else {
    gState.messageCount = 0;
    IndexClear();
  }
  gState.recordedSize = length;
  // An index cut short earlier stays one that must not be saved from until
  // the whole file has been read again.
  std::string refusal = append ? gMailboxFile.refusal : std::string();
  gMailboxFile = {true, now, refusal};

  LineScanner scan;
  scan.Start(fd.fd, start, length);
  LinePiece piece;
  bool have = scan.Next(piece);
  if (scan.readError) {
    ReportReadError(path, scan.readErrno);
    return;
  }
  if (!have && append) return;  // nothing new
  // The piece the last read ended in was read then: a separator there
  // begins a message already listed, unless its header was not complete.
  if (append && piece.offset < readEnd) {
    const IndexEntry* last = IndexCount() ? IndexRecordAt(IndexCount() - 1) : nullptr;
    if (!piece.IsSeparator() || (last && last->offset > piece.offset)) have = scan.Next(piece);
  }
  // An append read that starts inside a message (the rest of one that a
  // writer was still appending at the last read) goes on from the next
  // separator line, so the rest cannot hide the new mail behind it.
  if (append && have && !piece.IsSeparator()) {
    while ((have = scan.Next(piece)) && !piece.IsSeparator()) {
    }
  }
  if (append && scan.readError) ReportReadError(path, scan.readErrno);
  if (append && !have) return;  // no new message begins
  if (have && LinesEndInCarriageReturns(piece)) {
    // The lines cannot be split, so the index could not describe the file:
    // it is neither listed nor ever rewritten.
    gMailboxFile.refusal = "The lines of the mailbox end in CR alone:\n" + path;
    if (!append) SetMailboxCommands(false);
    ErrorNotice(Centred(gMailboxFile.refusal + "\nIt cannot be read and is left as it is."));
    return;
  }
  if (!have || piece.len < 3 || std::string_view(piece.data, 3) != kSeparatorStart) {
    ProgramNote(Centred(std::string(length == 0 ? "Mailbox is Empty!" : "Mailbox is Invalid!") +
                        "\n" + path));
    return;
  }

  const std::string formatText = LoadHeaderFormat();
  const HeaderFormat format = CompileHeaderFormat(formatText);
  MailboxReadSettings settings;
  settings.format = &format;
  settings.tabWidth = gState.user.tabs;
  settings.limit = length;
  ProgressBox("Reading Mailbox", length, 0);

  char progress[64];
  auto advance = [&](uint64_t position, uint32_t messages) {
    // Once per message: the text is put together without printf.
    static constexpr std::string_view kProgressText = "\x1bVProcessing Message #";
    char* end = std::copy(kProgressText.begin(), kProgressText.end(), progress);
    *std::to_chars(end, progress + sizeof progress - 1, number + messages).ptr = '\0';
    ProgressBox(progress, 0, position);
  };
  std::vector<std::unique_ptr<MailboxPiece>> pieces =
      ReadMailboxPieces(scan, piece, settings, advance);

  // The pieces joined in file order: numbered, and appended as one read
  // appends them, up to the first that ran out of memory or met a read
  // error.
  size_t total = 0;
  for (const auto& p : pieces) total += p->entries.size();
  IndexReserve(total);
  bool failed = false;
  int readErrno = 0;
  for (const auto& p : pieces) {
    for (IndexEntry& e : p->entries) e.number = number++;
    size_t appended = IndexAppendRead(p->entries, p->texts);
    const size_t read = p->entries.size();
    // Given back at once: the index holds them now.
    IndexEntries().swap(p->entries);
    if (appended < read) {
      failed = true;
      break;
    }
    if (p->outOfMemory) {
      MonoTrace("%s", "Low memory(2c)");
      failed = true;
      break;
    }
    if (p->readError) {
      readErrno = p->readErrno;
      break;
    }
  }
  pieces.clear();

  gState.messageCount = IndexCount();
  if (readErrno != 0) ReportReadError(path, readErrno);
  if (failed) {
    ErrorNotice(Centred("Error Copying Header to\nLinked List"));
  } else {
    if (!append) SetMailboxCommands(true);
    if (gMailboxListHooks.afterRead) gMailboxListHooks.afterRead();
  }
  ProgressBox(nullptr, 0, 0);
}
