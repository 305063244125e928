// The copy of every sent message in the user's out file.
#include <cctype>

#include "compose/compose.h"
#include "compose/compose_internal.h"
#include "config/session.h"
#include "config/settings.h"
#include "mailbox/record_append.h"
#include "support/notice.h"
#include "support/own_file_path.h"

namespace {

constexpr int kPartialLines = 20;

// The first n lines of bytes (the last one as far as it goes).
std::string FirstLines(const std::string& bytes, int n) {
  size_t pos = 0;
  for (int i = 0; i < n && pos < bytes.size(); ++i) {
    size_t lf = bytes.find('\n', pos);
    pos = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  return bytes.substr(0, pos);
}

}  // namespace

void SaveOutgoingCopy(const std::string& headerFile, const std::string& messageFile) {
  // "Save Outgoing Mail?" answered No in the configuration: no copy.
  if (GetNumber(gState.userSection, "SaveOut", 1) == 0) return;

  std::string path = UserMailFile("outfile");
  for (char& c : path) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

  MessageText text;
  std::string body;
  if (!ReadWholeFile(headerFile, false, text.header)) {
    FileErrorNotice(headerFile);
    return;
  }
  if (!ReadWholeFile(messageFile, false, body)) {
    FileErrorNotice(messageFile);
    return;
  }
  switch (gComposeState.split) {
    case ComposeState::Split::Uuencoded:
      text.body = FirstLines(body, kPartialLines) + "\n\n[partial uuencoded file saved]\n\n";
      break;
    case ComposeState::Split::Pgp:
      text.body = FirstLines(body, kPartialLines) + "\n\n[partial pgp'ed file saved]\n\n";
      break;
    case ComposeState::Split::None:
      text.body = std::move(body);
      break;
  }
  // Appended under the out file's locks and cut back on failure, so a full
  // disk leaves the earlier copies whole; and only where a file of the
  // user's own may lie.
  if (!CheckOwnFilePath(path)) return;
  if (!AppendMessageRecord(path, text)) FileErrorNotice(path);
}
