// The checkpoint file: its bytes, and the one way it is replaced.
//
// Promise: the checkpoint is never replaced by a partial one. A new one is
// written to a temporary name beside it, synced, renamed over it and the
// directory synced (platform/replace_file.h); any failure on the way removes
// the temporary file and leaves the old checkpoint as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compose/checkpoint.h"
#include "compose/checkpoint_internal.h"
#include "config/session.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

constexpr const char* kCheckpointSuffix = ".ckp";
constexpr const char* kTemporarySuffix = ".ck~";
constexpr const char* kMagic = "Kovala/uucp composition checkpoint 1\n";
constexpr const char* kEndMark = "end\n";
constexpr mode_t kFileMode = 0600;
// The bytes gathered for one write of a checkpoint's text.
constexpr size_t kWritePiece = size_t{256} << 10;
constexpr mode_t kDirectoryMode = 0700;

// The header fields in file order, by name.
struct FieldSlot {
  const char* name;
  std::string OutgoingHeader::*field;
};
constexpr FieldSlot kFields[] = {
    {"title", &OutgoingHeader::title},
    {"to", &OutgoingHeader::to},
    {"from", &OutgoingHeader::from},
    {"subject", &OutgoingHeader::subject},
    {"cc", &OutgoingHeader::cc},
    {"bcc", &OutgoingHeader::bcc},
    {"return-receipt-to", &OutgoingHeader::returnReceiptTo},
    {"reply-to", &OutgoingHeader::replyTo},
    {"from-line", &OutgoingHeader::fromLine},
    {"organization", &OutgoingHeader::organization},
    {"in-reply-to", &OutgoingHeader::inReplyTo},
    {"mailer-line", &OutgoingHeader::mailerLine},
};

void PutField(std::string& out, const char* name, const std::string& value) {
  out += name;
  out += ' ';
  out += std::to_string(value.size());
  out += '\n';
  out += value;
  out += '\n';
}

// Reads "name length\n" + length bytes + "\n" at pos.
bool TakeField(const std::string& in, size_t& pos, const char* name, std::string& value) {
  size_t nameLen = strlen(name);
  if (in.compare(pos, nameLen, name) != 0 || pos + nameLen >= in.size() || in[pos + nameLen] != ' ')
    return false;
  size_t p = pos + nameLen + 1;
  size_t len = 0;
  size_t digits = 0;
  while (p < in.size() && in[p] >= '0' && in[p] <= '9' && digits < 19) {
    len = len * 10 + size_t(in[p] - '0');
    ++p;
    ++digits;
  }
  if (digits == 0 || p >= in.size() || in[p] != '\n') return false;
  ++p;
  if (len > in.size() - p || p + len >= in.size() || in[p + len] != '\n') return false;
  value.assign(in, p, len);
  pos = p + len + 1;
  return true;
}

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The temporary name beside a checkpoint: compose-2.ckp writes through
// compose-2.ck~, so sessions of one user never share a temporary file.
std::string TemporaryNameFor(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  size_t n = strlen(kCheckpointSuffix);
  if (name.size() > n && name.compare(name.size() - n, n, kCheckpointSuffix) == 0)
    return name.substr(0, name.size() - n) + kTemporarySuffix;
  return name + "~";
}

bool MakeDirectoryChain(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectoryChain(parent)) return false;
  return mkdir(dir.c_str(), kDirectoryMode) == 0 || errno == EEXIST;
}

void SyncDirectory(const std::string& dir) {
  FdHolder fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.fd >= 0) fsync(fd.fd);
}

}  // namespace

bool MakeCheckpointDirectory(const std::string& dir) {
  return MakeDirectoryChain(dir);
}

std::string EncodeCheckpoint(const CheckpointData& data) {
  std::string out = kMagic;
  size_t size = data.text.size();
  for (const FieldSlot& f : kFields) size += (data.header.*f.field).size() + 32;
  out.reserve(size + 64);
  for (const FieldSlot& f : kFields) PutField(out, f.name, data.header.*f.field);
  PutField(out, "text", data.text);
  out += kEndMark;
  return out;
}

bool DecodeCheckpoint(const std::string& bytes, CheckpointData& data) {
  size_t magicLen = strlen(kMagic);
  if (bytes.compare(0, magicLen, kMagic) != 0) return false;
  size_t pos = magicLen;
  CheckpointData read;
  for (const FieldSlot& f : kFields) {
    if (!TakeField(bytes, pos, f.name, read.header.*f.field)) return false;
  }
  if (!TakeField(bytes, pos, "text", read.text)) return false;
  if (bytes.compare(pos, std::string::npos, kEndMark) != 0) return false;
  data = std::move(read);
  return true;
}

bool ReplaceFileSafely(const std::string& hostPath, const std::string& bytes) {
  FileReplacement file;
  if (!BeginCheckpointFile(hostPath, file)) return false;
  file.Write(bytes);
  return FinishCheckpointFile(file);
}

bool BeginCheckpointFile(const std::string& hostPath, FileReplacement& file) {
  if (!MakeDirectoryChain(DirectoryOf(hostPath))) return false;
  // The temporary name is the slot's own: one left by a crash never holds
  // the last good copy. The text is the user's alone, whatever mode an
  // older file had.
  ReplaceOptions options;
  options.temporaryName = TemporaryNameFor(hostPath);
  options.fileMode = kFileMode;
  options.keepMode = false;
  return BeginReplace(file, hostPath, options);
}

void WriteCheckpointFile(FileReplacement& file, const OutgoingHeader& header,
                         const CheckpointText& text) {
  size_t size = 0;
  text([&](std::string_view piece) { size += piece.size(); });
  std::string out = kMagic;
  for (const FieldSlot& f : kFields) PutField(out, f.name, header.*f.field);
  // The text field as PutField writes it, its bytes gathered in pieces of a
  // write each.
  out += "text " + std::to_string(size) + "\n";
  size_t written = 0;
  text([&](std::string_view piece) {
    written += piece.size();
    out += piece;
    if (out.size() >= kWritePiece) {
      file.Write(out);
      out.clear();
    }
  });
  out += '\n';
  out += kEndMark;
  file.Write(out);
  if (written != size && !file.failed) {
    // A text that changed between its two readings would make a file that
    // cannot be read back: none is put in place.
    file.failed = true;
    file.error = EIO;
  }
}

bool FinishCheckpointFile(FileReplacement& file) {
  return InPlace(CommitReplace(file));
}

bool CheckpointExists() {
  std::string path = CheckpointPath();
  struct stat st;
  return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadCheckpoint(CheckpointData& data) {
  std::string path = CheckpointPath();
  return !path.empty() && ReadCheckpointFile(path, data);
}

bool ReadHostFileBytes(const std::string& hostPath, std::string& bytes) {
  bytes.clear();
  FdHolder fd(open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, size_t(n));
  }
}

bool ReadCheckpointFile(const std::string& path, CheckpointData& data) {
  std::string bytes;
  return ReadHostFileBytes(path, bytes) && DecodeCheckpoint(bytes, data);
}

void RemoveCheckpointFile() {
  // Only the slot this composition holds: without one, the file by the
  // name belongs to some other session.
  std::string path = HeldCheckpointPath();
  if (path.empty()) return;
  // The record first: a checkpoint left without it is offered whole, never
  // a record over some later checkpoint (which its identity line forbids
  // anyway).
  RemoveSentRecordFile(path);
  if (unlink(path.c_str()) == 0) SyncDirectory(DirectoryOf(path));
}
