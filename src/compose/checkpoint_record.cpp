// The record of who already has a message being sent, beside its checkpoint.
//
// A send cut short (a kill, a crash, a full disk) leaves the checkpoint for
// the next composition; this record, NAME.ckp.sent beside it, tells that
// composition who got the message before the cut, so that it is offered
// without them and nobody gets a second copy. The send appends one line as
// each list element is resolved and as each recipient is delivered or
// queued, each line synced before the send goes on. The record names the
// checkpoint it belongs to by its inode, size and modification time: one
// that does not match (an older composition's, left by a crash between two
// removals) is never applied. A checkpoint without a record (written before there
// were records, or before its send began) is offered as it stands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "platform/dos_file.h"
#include "support/notice.h"

namespace {

constexpr const char* kRecordSuffix = ".sent";
constexpr const char* kRecordMagic = "Kovala/uucp sent record 1\n";
constexpr mode_t kRecordMode = 0600;

struct Writer {
  int fd = -1;
};
Writer gWriter;

const char* FieldName(RecipientField field) {
  switch (field) {
    case RecipientField::Cc:
      return "cc";
    case RecipientField::Bcc:
      return "bcc";
    case RecipientField::To:
      break;
  }
  return "to";
}

bool FieldByName(const std::string& name, RecipientField& field) {
  if (name == "to")
    field = RecipientField::To;
  else if (name == "cc")
    field = RecipientField::Cc;
  else if (name == "bcc")
    field = RecipientField::Bcc;
  else
    return false;
  return true;
}

// A text of one line: a control character, which no list element or
// address carries, would break the line.
std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return line;
}

// What names a checkpoint file: its inode, size and modification time
// (every write of a checkpoint is a new file renamed into place).
std::string Identity(const std::string& checkpointPath) {
  struct stat st;
  if (lstat(checkpointPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return "for " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + " " + std::to_string(st.st_mtim.tv_nsec) + "\n";
}

void Append(const std::string& line) {
  if (gWriter.fd < 0) return;
  if (!DosWriteAll(gWriter.fd, line.data(), line.size()) || !DosSync(gWriter.fd)) {
    // The record only saves second copies; the send goes on without it.
    MonoTrace("sent record not written: %s", strerror(errno));
    close(gWriter.fd);
    gWriter.fd = -1;
  }
}

// Splits "a b c rest" into n words and the rest of the line.
bool TakeWords(const std::string& line, size_t n, std::vector<std::string>& words,
               std::string& rest) {
  size_t pos = 0;
  words.clear();
  for (size_t i = 0; i < n; ++i) {
    size_t blank = line.find(' ', pos);
    if (blank == std::string::npos) return false;
    words.push_back(line.substr(pos, blank - pos));
    pos = blank + 1;
  }
  rest = line.substr(pos);
  return true;
}

bool ToNumber(const std::string& text, size_t& number) {
  if (text.empty() || text.size() > 9) return false;
  number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + size_t(c - '0');
  }
  return true;
}

}  // namespace

std::string SentRecordPath(const std::string& checkpointPath) {
  return checkpointPath + kRecordSuffix;
}

void BeginSentRecord() {
  EndSentRecord();
  const std::string checkpoint = HeldCheckpointPath();
  if (checkpoint.empty()) return;
  const std::string identity = Identity(checkpoint);
  if (identity.empty()) return;  // no checkpoint: nothing to take up again
  gWriter.fd = open(SentRecordPath(checkpoint).c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
  Append(kRecordMagic + identity);
}

void RecordSent(const SendRecord& record) {
  if (gWriter.fd < 0) return;
  const std::string where =
      std::string(FieldName(record.field)) + " " + std::to_string(record.index) + " ";
  if (record.kind == SendRecord::Kind::Element)
    Append("E " + where + std::to_string(record.recipients) + " " + OneLine(record.element) + "\n");
  else
    Append("S " + where + OneLine(record.key) + "\t" + OneLine(record.shown) + "\n");
}

void EndSentRecord() {
  if (gWriter.fd >= 0) close(gWriter.fd);
  gWriter.fd = -1;
}

bool ReadSentRecord(const std::string& checkpointPath, SentRecordData& data) {
  data = SentRecordData{};
  std::string bytes;
  if (!ReadHostFileBytes(SentRecordPath(checkpointPath), bytes)) return false;
  const std::string head = kRecordMagic + Identity(checkpointPath);
  if (bytes.compare(0, head.size(), head) != 0) return false;
  // Whole lines only: a last line cut by a crash is not taken.
  size_t pos = head.size();
  for (size_t end; (end = bytes.find('\n', pos)) != std::string::npos; pos = end + 1) {
    const std::string line = bytes.substr(pos, end - pos);
    std::vector<std::string> words;
    std::string rest;
    RecipientField field;
    size_t index = 0;
    if (line.rfind("E ", 0) == 0 && TakeWords(line.substr(2), 3, words, rest) &&
        FieldByName(words[0], field) && ToNumber(words[1], index)) {
      size_t count = 0;
      if (ToNumber(words[2], count)) data.elements.push_back({field, index, rest, count});
    } else if (line.rfind("S ", 0) == 0 && TakeWords(line.substr(2), 2, words, rest) &&
               FieldByName(words[0], field) && ToNumber(words[1], index)) {
      size_t tab = rest.find('\t');
      if (tab != std::string::npos)
        data.sent.push_back({field, index, rest.substr(0, tab), rest.substr(tab + 1)});
    }
  }
  return true;
}

void RemoveSentRecordFile(const std::string& checkpointPath) {
  unlink(SentRecordPath(checkpointPath).c_str());
}
