/*
 * Sorts a decryption's output by a sample from its start, digs the sender's file name out of the
 * program's messages, and joins the text around the block with the decrypted text. The functions
 * share no state; the caller owns and closes every stream.
 */
#include "reader/decrypted_result.h"

#include <strings.h>

#include <string_view>

#include "reader/begin_line.h"
#include "reader/binary_bytes.h"

namespace {

// Copies the rest of in to out; the last byte copied goes to last (-1:
// none). False when out could not be written.
bool CopyAll(FILE* in, FILE* out, int& last) {
  last = -1;
  if (!in) return true;
  char buf[8192];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (fwrite(buf, 1, n, out) != n) return false;
    last = static_cast<unsigned char>(buf[n - 1]);
  }
  return true;
}

}  // namespace

DecryptedKind ClassifyDecrypted(FILE* decrypted) {
  char buf[kDecryptedTestBytes];
  rewind(decrypted);
  size_t n = fread(buf, 1, sizeof buf, decrypted);
  rewind(decrypted);
  if (n == 0) return DecryptedKind::None;
  return HoldsBinaryByte(std::string_view(buf, n)) ? DecryptedKind::Binary : DecryptedKind::Text;
}

std::string OriginalFileName(FILE* errors) {
  char line[512];
  while (fgets(line, sizeof line, errors)) {
    if (strncasecmp(line, "Original", 8) != 0) continue;
    std::string_view text = line;
    size_t open = text.find('\'');
    // Without an opening quote, close becomes npos as well, so one test covers both missing
    // quotes; '' gives close == open + 1, an empty name.
    size_t close = open == std::string_view::npos ? open : text.find('\'', open + 1);
    if (close == std::string_view::npos || close == open + 1) return "";
    return BareFileName(text.substr(open + 1, close - open - 1));
  }
  return "";
}

bool JoinDecryptedText(FILE* before, FILE* decrypted, FILE* after, FILE* out) {
  int last;
  if (!CopyAll(before, out, last)) return false;
  if (!CopyAll(decrypted, out, last)) return false;
  // last was reset by the second copy, so empty decrypted text (-1) adds no line end.
  if (last != -1 && last != '\n' && fputc('\n', out) == EOF) return false;
  if (!CopyAll(after, out, last)) return false;
  // Buffered bytes may fail only here.
  return fflush(out) == 0;
}
