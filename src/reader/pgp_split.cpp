/*
 * Deals the lines of a message copy out to three streams through stages that only move forward. A
 * begin line that names a part switches the block's source from the copy to the mailbox, by way of
 * ScanPgpParts and WritePgpParts. The first failed write ends the loop, and the streams stay open
 * for the caller.
 */
#include "reader/pgp_split.h"

#include <string>

#include "reader/mailbox_lines.h"

namespace {

constexpr std::string_view kArmourEnd = "-----end pgp";

// The next line of the stream, line end included; false at its end.
bool ReadLine(FILE* in, std::string& line) {
  // Lines longer than the buffer are gathered over several fgets calls, and a last line without a
  // line end still counts as a line.
  line.clear();
  char buf[4096];
  while (fgets(buf, sizeof buf, in)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') return true;
  }
  return !line.empty();
}

bool Write(FILE* out, const std::string& text) {
  return fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

PgpSplitResult PgpSplit(FILE* copy, FILE* before, FILE* block, FILE* after,
                        std::string_view beginPrefix, std::string_view endPrefix,
                        const PgpPartSource& mailbox) {
  PgpSplitResult r;
  enum class Stage { Before, Block, SkipPart, After } stage = Stage::Before;
  std::string line;
  bool ok = true;
  while (ok && ReadLine(copy, line)) {
    switch (stage) {
      case Stage::Before:
        if (!StartsWithIgnoringCase(line, beginPrefix)) {
          ok = Write(before, line);
          break;
        }
        r.foundBlock = true;
        if (std::optional<PgpPartNumbers> n = ParsePgpPartLine(line)) {
          r.partCount = n->total;
          r.assembly = ScanPgpParts(mailbox.fd, mailbox.limit, n->total);
          // With a part missing, nothing goes to block and Usable() turns false, but the copy is
          // still split so that the text after the part reaches after.
          if (r.assembly.Complete())
            ok = WritePgpParts(mailbox.fd, mailbox.limit, r.assembly, block) &&
                 Write(block, kEndOfMultiPart);
          stage = Stage::SkipPart;
          break;
        }
        ok = Write(block, line);
        stage = Stage::Block;
        break;
      case Stage::Block:
        // Written before the test, so the end line itself belongs to the block.
        ok = Write(block, line);
        if (StartsWithIgnoringCase(line, endPrefix)) {
          r.foundEnd = true;
          stage = Stage::After;
        }
        break;
      case Stage::SkipPart:
        if (StartsWithIgnoringCase(line, kArmourEnd)) {
          r.foundEnd = true;
          stage = Stage::After;
        }
        break;
      case Stage::After:
        ok = Write(after, line);
        break;
    }
  }
  r.writeError = !ok || ferror(before) || ferror(block) || ferror(after);
  fflush(before);
  fflush(block);
  fflush(after);
  return r;
}
