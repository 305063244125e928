// Speed of Uudecode across the mailbox: a 10 MB file sent in 40 sections
// spread in shuffled order over the 200 000-message mailbox (the mailbox
// bench's generated file with the sections put in; KV_BENCH_MESSAGES changes
// the count), decoded from one section's message as the message window
// runs it, on the memory screen: the sections collected from the whole
// mailbox, the decoder run, the file put in the user's directory. Against
// `uudecode` of the already joined sections plus one `grep -c` pass over
// the mailbox                                                  target <= 3x
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "config/session.h"
#include "kit/event.h"
#include "kit/screen.h"
#include "mailbox/mailbox.h"
#include "reader/decoding.h"
#include "support/notice.h"
#include "support/question.h"

namespace {

using namespace bench;

constexpr int kSections = 40;
constexpr size_t kFileBytes = 10 * 1000 * 1000;
constexpr const char* kFileName = "f.zip";

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

std::string SectionLine(int k) {
  return "section " + std::to_string(k) + " of " + std::to_string(kSections) + " of file " +
         kFileName + "    < uuencode >\n";
}

// The encoded file cut into sections as a splitting encoder mails them.
std::vector<std::string> Sections(const std::string& encoded) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i < encoded.size(); ++i)
    if (encoded[i] == '\n' && i + 1 < encoded.size()) starts.push_back(i + 1);
  size_t per = (starts.size() + kSections - 1) / kSections;
  std::vector<std::string> sections;
  for (int k = 0; k < kSections; ++k) {
    size_t from = starts[std::min(starts.size() - 1, size_t(k) * per)];
    size_t to = size_t(k + 1) * per < starts.size() ? starts[size_t(k + 1) * per] : encoded.size();
    sections.push_back(SectionLine(k + 1) + "\n" + encoded.substr(from, to - from));
  }
  return sections;
}

// The generated mailbox with one section message put in after every
// fortieth part of it, the sections in a shuffled order.
void WriteMailboxWithSections(const std::string& source, const std::string& target,
                              const std::vector<std::string>& sections) {
  std::string all = ReadWhole(source);
  FILE* out = std::fopen((target + ".part").c_str(), "wb");
  size_t at = 0;
  for (int i = 0; i < kSections; ++i) {
    size_t cut = all.find("\n\x01\x01\x01\n", all.size() / kSections * size_t(i + 1) - 1);
    cut = cut == std::string::npos ? all.size() : cut + 1;
    std::fwrite(all.data() + at, 1, cut - at, out);
    at = cut;
    int k = (i * 17) % kSections;  // 17 and 40 share no factor: every section once
    std::string m = "\x01\x01\x01\nFrom: kari@nordhub\nTo: bench\nSubject: f.zip " +
                    std::to_string(k + 1) + "/40\n\n" + sections[size_t(k)];
    std::fwrite(m.data(), 1, m.size(), out);
  }
  std::fwrite(all.data() + at, 1, all.size() - at, out);
  std::fclose(out);
  std::rename((target + ".part").c_str(), target.c_str());
}

}  // namespace

int main() {
  const GeneratedMailbox generated = GeneratedMailboxPlace();
  const std::string& dir = generated.dir;
  MakeGeneratedMailbox(generated);
  const std::string work = dir + "/decode";
  Shell("rm -rf " + work + " && mkdir -p " + work + "/bin " + work + "/users/bench");

  // The file and its sections, made with the real encoder.
  MailboxGenerator gen(5);
  std::string original(kFileBytes, '\0');
  for (char& c : original) c = char(gen.Next());
  WriteFile(work + "/f.bin", original);
  Shell("cd " + work + " && uuencode f.bin " + kFileName + " > f.uue");
  std::vector<std::string> sections = Sections(ReadWhole(work + "/f.uue"));
  // The reference's input: the sections joined without their section lines.
  {
    std::string joined;
    for (const std::string& s : sections) joined += s.substr(s.find("\n\n") + 2);
    WriteFile(work + "/joined.uue", joined);
  }
  const std::string mbox = dir + "/decode-" + std::to_string(generated.count);
  if (FileSize(mbox) == 0) WriteMailboxWithSections(generated.path, mbox, sections);
  // The decoder as an installation has it: sharutils' uudecode behind a
  // wrapper that drops the DOS option " -i".
  WriteFile(work + "/bin/uudecode",
            "#!/bin/sh\nfor a do shift; [ \"$a\" = -i ] || set -- \"$@\" \"$a\"; done\n"
            "exec uudecode \"$@\"\n");
  Shell("chmod 755 " + work + "/bin/uudecode");

  SetNoticeSink([](const std::string&, const std::string& body) {
    std::fprintf(stderr, "notice: %s\n", body.c_str());
  });
  SetQuestionAnswerer([](const MessageBoxRequest&) { return BoxAnswer::Yes; });
  gState = ProgramState{};
  gState.userName = "bench";
  gState.userSection = "User:bench";
  gState.user.tabs = 3;
  gState.paths.kovalaPath = work + "/kovala";
  gState.paths.mail = dir + "/nomail";
  gState.paths.bin = work + "/bin";
  gState.paths.uDir = work + "/users";
  gState.paths.spool = work + "/spool";
  gState.mailboxPath = mbox;
  Shell("cat " + mbox + " > /dev/null");
  ReadMailbox(false);
  std::printf("mailbox: %u messages, %.1f MB, %d sections of a %.1f MB file\n", IndexCount(),
              FileSize(mbox) / 1e6, kSections, kFileBytes / 1e6);

  // Section 2's message, as the message window names it.
  MessageRef shown;
  const std::string line2 = SectionLine(2);
  for (uint32_t i = 0; i < IndexCount(); ++i) {
    if (IndexText(i).find("f.zip 2/40") == std::string::npos) continue;
    MessageRefAt(i, shown);
    break;
  }

  KitStartOptions o;
  o.backend = BackendKind::Memory;
  o.title = "bench";
  KitStart(o);
  const std::string saved = work + "/users/bench/" + kFileName;
  double decode = Best(
      3, [&] { Shell("rm -f " + saved); }, [&] { Uudecode(shown, line2); });
  KitStop();
  bool same = ReadWhole(saved) == original;

  double reference = Best(3, [&] {
    Shell("uudecode -o " + work + "/ref.bin " + work + "/joined.uue");
    Shell("grep -c '^section ' " + mbox + " > " + work + "/count", true);
  });
  std::printf(
      "uudecode of %d sections across the mailbox: %.3f s (file %s); uudecode of the joined "
      "sections + grep -c: %.3f s: ratio %.2f (target 3): %s\n",
      kSections, decode, same ? "identical" : "DIFFERENT", reference, decode / reference,
      Verdict(same && decode / reference <= 3));
  Shell("rm -rf " + work);
  IndexClear();
  return 0;
}
