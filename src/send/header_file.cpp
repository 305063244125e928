// The header file "$$$.$$$" that the send path puts in front of the body.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "send/send.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

constexpr size_t kDateTextMax = 125;
// The name the header is written under before it takes the header file's.
constexpr const char* kHeaderTemporarySuffix = "~";

}  // namespace

std::string HeaderRecipientList(const std::string& list) {
  std::string shown;
  size_t pos = 0;
  while (pos <= list.size()) {
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    std::string element = list.substr(pos, comma - pos);
    pos = comma + 1;
    shown += IsMailListElement(element) ? MailListGroup(element) : element;
    if (pos <= list.size()) shown += ',';
  }
  return shown;
}

std::string HeaderDateText(time_t when) {
  tzset();
  struct tm local;
  localtime_r(&when, &local);
  char buf[kDateTextMax + 1];
  size_t n = strftime(buf, sizeof buf, "%a, %d %b %y %H:%M %Z", &local);
  return std::string(buf, n);
}

std::string MessageIdText(uint16_t number, time_t when, const std::string& domain) {
  struct tm local;
  localtime_r(&when, &local);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  // At least four digits also after a minus sign: -5 is "-0005".
  char buf[64];
  snprintf(buf, sizeof buf, "%.4d", int(int16_t(number)));
  return "<" + std::string(buf) + "." + stamp + "." + std::to_string(getpid()) + "@" + domain + ">";
}

int WriteOutgoingHeaderFile(const OutgoingHeader& h, const std::string& path,
                            std::vector<std::string>* shown, const std::string& outcome) {
  if (shown) shown->clear();
  time_t now = time(nullptr);
  const std::string date = HeaderDateText(now);
  const std::string& domain = gState.config.domain;

  // Written beside the header file and renamed over it only when whole: a
  // header that cannot be written leaves the last one as it was, never a
  // header cut short or none at all.
  const std::string temporary = path + kHeaderTemporarySuffix;
  auto fail = [&](const char* what, int error) {
    if (!path.empty()) DosRemove(temporary);
    ErrorNotice(std::string(what) + "\n" + outcome + "\n" + path + ": " + strerror(error));
    return -1;
  };
  // A path of "" is a work directory that could not be made: nothing to create.
  FilePtr out(path.empty() ? nullptr : CreateWorkFile(temporary));
  if (!out) return fail("Can't open temporary output file!", path.empty() ? ENOENT : errno);
  std::string text;
  int count = 6;
  auto line = [&](const std::string& l, bool isShown) {
    text += l + "\n";
    if (shown && isShown) shown->push_back(l);
  };
  line("From " + gState.userName + "@" + domain + " " + date, true);
  line("To: " + HeaderRecipientList(h.to), true);
  line("Subject: " + h.subject, true);
  line("Date: " + date, true);
  line("From: " + h.from, true);
  line("Reply-To: " + HeaderRecipientList(h.replyTo), true);
  if (!h.cc.empty()) {
    line("Cc: " + HeaderRecipientList(h.cc), true);
    ++count;
  }
  if (!h.bcc.empty()) {
    // Shown, never written: the send path gives each Bcc copy its own line.
    if (shown) shown->push_back("Bcc: " + HeaderRecipientList(h.bcc));
    ++count;
  }
  if (!h.returnReceiptTo.empty()) {
    line("Return-Receipt-To: " + HeaderRecipientList(h.returnReceiptTo), true);
    ++count;
  }
  if (!h.organization.empty()) {
    line("Organization: " + h.organization, true);
    ++count;
  }
  if (!h.inReplyTo.empty()) {
    line("In-Reply-To: " + h.inReplyTo, true);
    ++count;
  }
  if (!h.mailerLine.empty()) {
    line(h.mailerLine, false);
    ++count;
  }
  uint16_t number = 0;
  if (!DrawSequenceNumber(number)) {
    out.reset();
    DosRemove(temporary);  // path is not "" here: the file was made
    return -1;
  }
  line("Message-ID: " + MessageIdText(number, now, domain), false);

  errno = 0;
  bool ok = fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  ok = fclose(out.release()) == 0 && ok;
  if (!ok) return fail("Can't write temporary output file!", errno ? errno : EIO);
  if (!DosRename(temporary, path)) return fail("Can't write temporary output file!", errno);
  return count;
}
