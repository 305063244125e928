/*
 * Turns mail into input for the decoder and finds the uuencoded files in it. A message is first
 * copied out with uniform line ends, then that copy is read back to note where its "begin" lines
 * stand, so offsets refer to the copy and not to the mailbox. The mailbox readers both stop at the
 * first separator.
 */
#include "reader/uudecode_input.h"

#include <cerrno>
#include <cstdlib>

#include "reader/content_detect.h"
#include "reader/mailbox_lines.h"

namespace {

bool WriteAll(FILE* out, std::string_view text) {
  return fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

bool CopyMessageLines(int fd, uint64_t start, uint64_t end, FILE* out, bool safeBeginLines) {
  MailboxLines lines;
  lines.Start(fd, start, end);
  MailboxLine line;
  std::string whole;
  while (lines.Next(line, &whole)) {
    if (line.separator) break;
    std::string_view text = WithoutLineEnd(whole);
    std::optional<BeginLine> begin;
    if (safeBeginLines) begin = ParseBeginLine(text);
    bool written =
        begin ? WriteAll(out, SafeBeginLine(*begin)) : WriteAll(out, text) && WriteAll(out, "\n");
    if (!written) return false;
  }
  // The loop also ends when a read fails, so this check keeps a partial copy from passing as
  // whole.
  if (lines.ReadError()) {
    errno = EIO;
    return false;
  }
  // Buffered text may reach the disk only here, so a full disk can first show at this flush.
  return fflush(out) == 0;
}

std::string FindEncodedStartLine(int fd, uint64_t start, uint64_t end) {
  MailboxLines lines;
  lines.Start(fd, start, end);
  MailboxLine line;
  std::string found;
  bool fromSection = false;
  // The viewer looks at each piece of at most 254 characters as it reads it.
  while (lines.Next(line)) {
    if (line.separator) break;
    if (IsSectionLine(line.head)) {
      found.assign(line.head);
      fromSection = true;
    } else if (found.empty() && !fromSection && IsBeginLine(line.head)) {
      found.assign(line.head);
    }
  }
  return found;
}

std::vector<UuencodedFile> FindUuencodedFiles(FILE* in) {
  std::vector<UuencodedFile> files;
  rewind(in);
  char* buf = nullptr;
  size_t capacity = 0;
  ssize_t n;
  uint64_t offset = 0;
  // getline, not fgets: a line of the message may hold NUL bytes, and the
  // offsets must count every byte.
  while ((n = getline(&buf, &capacity, in)) > 0) {
    std::string_view line(buf, size_t(n));
    if (std::optional<BeginLine> begin = ParseBeginLine(WithoutLineEnd(line)))
      files.push_back(UuencodedFile{offset, *begin});
    // Added after the test, so a recorded offset is the line's first byte: after lines of 6 and 20
    // bytes the next starts at 26.
    offset += uint64_t(n);
  }
  free(buf);
  rewind(in);
  return files;
}
