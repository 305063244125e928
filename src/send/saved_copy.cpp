// The copy of every sent message in the user's out file.
#include <cctype>

#include "config/session.h"
#include "config/settings.h"
#include "mailbox/record_append.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/text_files.h"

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

void SaveOutgoingCopy(const MessageFiles& files, SavedBody saved, const std::string& bcc) {
  // "Save Outgoing Mail?" answered No in the configuration: no copy.
  if (GetNumber(gState.userSection, "SaveOut", 1) == 0) return;

  std::string path = UserMailFile("outfile");
  for (char& c : path) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));

  MessageText text;
  std::string body;
  if (!ReadWholeFile(files.header, false, text.header)) {
    FileErrorNotice(files.header);
    return;
  }
  if (!ReadWholeFile(files.body, false, body)) {
    FileErrorNotice(files.body);
    return;
  }
  // The sender's own copy shows whom it went to blind, a mail list as the
  // header names lists; no recipient's copy does.
  if (!bcc.empty()) {
    if (!text.header.empty() && text.header.back() != '\n') text.header += '\n';
    text.header += "Bcc: " + HeaderRecipientList(bcc) + "\n";
  }
  switch (saved) {
    case SavedBody::PartOfUuencodedSend:
      text.body = FirstLines(body, kPartialLines) + "\n\n[partial uuencoded file saved]\n\n";
      break;
    case SavedBody::PartOfPgpSend:
      text.body = FirstLines(body, kPartialLines) + "\n\n[partial pgp'ed file saved]\n\n";
      break;
    case SavedBody::Whole:
      text.body = std::move(body);
      break;
  }
  // Appended under the out file's locks and cut back on failure, so a full
  // disk leaves the earlier copies whole; and only where a file of the
  // user's own may lie.
  if (!CheckOwnFilePath(path)) return;
  MailAppendFailure failure;
  if (AppendMessageRecord(path, text, MailAppendOptions{}, failure)) return;
  // The step that failed, with the file's name: a full disk is not a file
  // that could not be opened.
  if (failure.step == MailAppendStep::Open) {
    errno = failure.error;
    FileErrorNotice(path);
    return;
  }
  ErrorNotice(std::string("Unable to ") + MailAppendStepVerb(failure.step) + " the file\n" + path +
              "\n" + Centred(MailAppendFailureReason(failure)));
}
