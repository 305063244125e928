// The header file "$$$.$$$" that the send path puts in front of the body.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "send/send.h"
#include "support/notice.h"
#include "support/work_files.h"

namespace {

constexpr size_t kDateTextMax = 125;

}  // namespace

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
                            std::vector<std::string>* shown) {
  if (shown) shown->clear();
  time_t now = time(nullptr);
  const std::string date = HeaderDateText(now);
  const std::string& domain = gState.config.domain;

  FilePtr out(CreateWorkFile(path));
  if (!out) {
    ErrorNotice("Can't open temporary output file!\nMail Not Forwarded!");
    return -1;
  }
  std::string text;
  int count = 6;
  auto line = [&](const std::string& l, bool isShown) {
    text += l + "\n";
    if (shown && isShown) shown->push_back(l);
  };
  line("From " + gState.userName + "@" + domain + " " + date, true);
  line("To: " + h.to, true);
  line("Subject: " + h.subject, true);
  line("Date: " + date, true);
  line("From: " + h.from, true);
  line("Reply-To: " + h.replyTo, true);
  if (!h.cc.empty()) {
    line("Cc: " + h.cc, true);
    ++count;
  }
  if (!h.bcc.empty()) {
    // Shown, never written: the send path gives each Bcc copy its own line.
    if (shown) shown->push_back("Bcc: " + h.bcc);
    ++count;
  }
  if (!h.returnReceiptTo.empty()) {
    line("Return-Receipt-To: " + h.returnReceiptTo, true);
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
  if (!DrawSequenceNumber(number)) return -1;
  line("Message-ID: " + MessageIdText(number, now, domain), false);

  bool ok = fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  ok = fclose(out.release()) == 0 && ok;
  if (!ok) {
    // A header cut short would send a message without its Message-ID or
    // worse; the send path then finds no header file and says so.
    DosRemove(path);
    ErrorNotice("Can't open temporary output file!\nMail Not Forwarded!");
    return -1;
  }
  return count;
}
