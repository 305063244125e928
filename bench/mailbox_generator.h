// A deterministic generator of realistic mailbox files for the benchmarks:
// Received chains, folded headers, the usual forms of From:, several date
// forms, bodies from a few lines to 100 KB with tabs, lines longer than 254
// characters and "From " lines inside them. The same seed gives the same
// bytes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Builds synthetic mail from one 64-bit state that every random choice advances. WriteMailbox asks
// Message for one text at a time, and Message assembles it from the small pickers, which all end
// in Next. The number and order of draws therefore fix the output: one draw added or dropped
// shifts everything generated after it. MakeGeneratedMailbox reuses a non-empty file named only by
// its message count, so a change here shows there only once that file is deleted.
struct MailboxGenerator {
  uint64_t state;
  explicit MailboxGenerator(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}

  uint64_t Next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1; n must not be 0, as it is the divisor.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }

  std::string Word() {
    static const char* kWords[] = {"mail",  "uucp",   "system", "kovala", "the",    "and",
                                   "modem", "relay",  "news",   "digest", "report", "meeting",
                                   "about", "status", "hello",  "batch",  "queue",  "line",
                                   "dial",  "spool",  "again",  "please", "thanks", "tomorrow"};
    return kWords[Below(sizeof kWords / sizeof *kWords)];
  }
  std::string User() {
    static const char* kUsers[] = {"jd",   "ann",        "bob",     "root",
                                   "uucp", "mike.smith", "k_ovala", "sue"};
    // The bound must match the number of entries, unlike in Word, where it follows the array.
    return kUsers[Below(8)];
  }
  std::string Host() {
    static const char* kHosts[] = {
        "hosta", "hub.example.org", "gate.uucp", "mailer.example.com", "relay7.net", "bbs"};
    return kHosts[Below(6)];
  }
  std::string Address() { return User() + "@" + Host(); }

  std::string FromField() {
    switch (Below(5)) {
      case 0:
        return "From: " + Address() + "\n";
      case 1:
        return "From: J. " + Word() + " <" + Address() + ">\n";
      case 2:
        return "From: \"" + Word() + ", " + Word() + "\" <" + Address() + ">\n";
      case 3:
        return "From: " + Address() + " (" + Word() + " " + Word() + ")\n";
      default:
        return "From: " + Host() + "!" + User() + "\n";
    }
  }
  std::string DateText() {
    static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[80];
    // Days stop at 28 so that the date exists in whichever month is drawn. The seconds are drawn
    // even for the last form, which doesn't print them, so each date uses six draws.
    int d = 1 + Below(28), h = Below(24), m = Below(60), s = Below(60);
    const char* mon = kMonths[Below(12)];
    switch (Below(4)) {
      case 0:
        std::snprintf(buf, sizeof buf, "Mon, %d %s 94 %02d:%02d:%02d EST", d, mon, h, m, s);
        break;
      case 1:
        std::snprintf(buf, sizeof buf, "%d-%s-1995 %02d:%02d:%02d GMT", d, mon, h, m, s);
        break;
      case 2:
        std::snprintf(buf, sizeof buf, "Tue %s %d %02d:%02d:%02d 1994", mon, d, h, m, s);
        break;
      default:
        std::snprintf(buf, sizeof buf, "Fri, %02d %s 2001 %02d:%02d +0100", d, mon, h, m);
        break;
    }
    return buf;
  }
  std::string Sentence(size_t approx) {
    // Whole words are added until the length is reached, so the result can run up to 9 characters
    // over and ends in a blank or tab.
    std::string s;
    while (s.size() < approx) s += Word() + (Chance(10) ? ",\t" : " ");
    return s;
  }

  // One message: separator line, header, blank line, body.
  std::string Message(uint64_t number) {
    std::string m = "\x01\x01\x01\n";
    if (Chance(50)) m += "From " + User() + " " + DateText() + " remote from " + Host() + "\n";
    // The count is drawn once, in the initializer, giving 2 to 6 hops.
    for (uint32_t r = 0, n = 2 + Below(5); r < n; ++r)
      m += "Received: from " + Host() + " by " + Host() + " (Smail3.1)\n\tid m0" +
           std::to_string(Next() % 100000) + "; " + DateText() + "\n";
    m += FromField();
    m += "To: " + Address();
    if (Chance(30)) m += ",\n    J. " + Word() + " <" + Address() + ">";
    m += "\n";
    if (Chance(25)) m += "Cc: " + Address() + ", " + Address() + "\n";
    m += "Subject: " + Sentence(10 + Below(60)) + "\n";
    if (!Chance(3)) m += "Date: " + DateText() + "\n";
    // The running number keeps the id distinct within a file even if the random part repeats.
    m += "Message-Id: <" + std::to_string(number) + "." + std::to_string(Next() % 1000000) + "@" +
         Host() + ">\n";
    if (Chance(40)) m += "X-Mailer: Kovala/uucp Version 1.27\n";
    if (Chance(20)) m += "Organization: " + Sentence(30) + "\n";
    m += "\n";
    // 90% of bodies aim at 200 to 6199 bytes, 9% at 6000 to 29999 and 1% at 30000 to 99999. That
    // averages about 5 KB, so 200 000 messages come to roughly 1 GB.
    uint32_t pick = Below(1000);
    size_t body = pick < 900   ? 200 + Below(6000)
                  : pick < 990 ? 6000 + Below(24000)
                               : 30000 + Below(70000);
    // Counted from the end of the header; the last line is kept whole and may pass it.
    size_t end = m.size() + body;
    while (m.size() < end) {
      uint32_t kind = Below(100);
      if (kind < 3)
        m += "From " + User() + " wrote:\n";
      else if (kind < 6)
        m += Sentence(260 + Below(400)) + "\n";  // longer than one 254-character piece
      else if (kind < 12)
        m += "\t" + Sentence(20 + Below(40)) + "\n";
      else if (kind < 16)
        m += "\n";
      else
        m += Sentence(30 + Below(45)) + (Chance(30) ? "\r\n" : "\n");
    }
    return m;
  }

  // Writes count messages to path; returns the bytes written.
  uint64_t WriteMailbox(const std::string& path, uint64_t count, uint64_t firstNumber = 1,
                        const char* mode = "wb") {
    // Passing "ab" as the mode adds to an existing file. A firstNumber of count + 1 continues the
    // ids of an earlier file but doesn't affect the random state.
    FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return 0;
    uint64_t total = 0;
    for (uint64_t i = 0; i < count; ++i) {
      std::string m = Message(firstNumber + i);
      total += std::fwrite(m.data(), 1, m.size(), f);
    }
    std::fclose(f);
    return total;
  }
};
