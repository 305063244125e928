#include "kit/ini.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"

namespace {

// Reads every line of a text file, cut to kIniMaxLine characters unless
// whole lines are asked for. A file holding NUL bytes or other binary data is
// read as lines all the same.
bool ReadIniLines(const std::string& dosPath, std::vector<std::string>& lines, bool cut = true) {
  const size_t keep = cut ? kIniMaxLine : std::string::npos;
  FilePtr f = DosOpenPtr(dosPath, "r");
  if (!f) return false;
  std::string line;
  int c;
  bool any = false;
  while ((c = fgetc(f.get())) != EOF) {
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.substr(0, keep));
      line.clear();
      any = false;
      continue;
    }
    if (!cut || line.size() <= kIniMaxLine) line.push_back(char(c));
  }
  if (any) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, keep));
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The name of a "[Name]" line, or false for any other line.
bool SectionLineName(const std::string& line, std::string& name) {
  if (line.empty() || line[0] != '[') return false;
  size_t close = line.find(']');
  name = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  return true;
}

bool IsBlank(const std::string& s) {
  return s.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

bool IniLoadSection(const std::string& dosPath, const std::string& section, IniSection& out) {
  out.name = section;
  out.lines.clear();
  std::vector<std::string> lines;
  if (!ReadIniLines(dosPath, lines)) return false;
  bool in = false, found = false;
  for (const std::string& line : lines) {
    std::string name;
    if (SectionLineName(line, name)) {
      if (in) break;
      if (SameName(Trim(name), Trim(section))) in = found = true;
      continue;
    }
    if (in && out.lines.size() < kIniMaxSectionLines) out.lines.push_back(line);
  }
  return found;
}

IniLookup IniFindKey(const IniSection& section, const std::string& key) {
  IniLookup r;
  for (const std::string& line : section.lines) {
    size_t eq = line.find('=');
    std::string k = line.substr(0, eq);
    if (!SameName(k, key)) continue;
    r.found = true;
    r.hasEquals = eq != std::string::npos;
    if (r.hasEquals) r.value = line.substr(eq + 1);
    return r;
  }
  return r;
}

void IniSetKey(IniSection& section, const std::string& key, const std::string& value) {
  std::string line = (key + "=" + value).substr(0, kIniMaxLine);
  for (std::string& l : section.lines) {
    size_t eq = l.find('=');
    if (SameName(l.substr(0, eq), key)) {
      l = line;
      return;
    }
  }
  if (section.lines.size() >= kIniMaxSectionLines) return;
  // A new key goes after the section's last setting, not after the blank
  // lines that separate it from the next section.
  auto end = section.lines.end();
  while (end != section.lines.begin() && IsBlank(*(end - 1))) --end;
  section.lines.insert(end, line);
}

namespace {

// One line of the file as it stands on disk: its bytes with their line end.
struct RawLine {
  std::string bytes;
  std::string Text() const {
    size_t n = bytes.size();
    if (n > 0 && bytes[n - 1] == '\n') --n;
    if (n > 0 && bytes[n - 1] == '\r') --n;
    return bytes.substr(0, n);
  }
  bool Ended() const { return !bytes.empty() && bytes.back() == '\n'; }
};

constexpr char kEndOfFileMark = 0x1a;  // DOS Ctrl-Z: nothing after it counts
constexpr const char* kLineEnd = "\r\n";
// A rewrite that finds the file replaced under its lock starts again; each
// such round means another writer finished, so this bounds only a crowd.
constexpr int kLockTries = 1000;
constexpr size_t kCopyBlock = 64 * 1024;
bool gBackupByCopy = false;

std::string ErrorText(const std::string& what, const std::string& path) {
  return what + "\n" + path + "\n" + std::strerror(errno);
}

bool ReadWholeFile(int fd, std::string& bytes) {
  bytes.clear();
  char block[kCopyBlock];
  for (;;) {
    ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(block, static_cast<size_t>(got));
  }
}

// Opens and locks the file itself (flock, so a read-only file can be locked
// too). A rewrite replaces the file, so a writer that waited for the lock
// of the old one checks that it holds the file the name now stands for.
bool OpenLocked(const std::string& hostPath, FdHolder& fd, std::string& error) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    int f = open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kCreatedFileMode);
    if (f < 0 && (errno == EACCES || errno == EROFS))
      f = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0) {
      error = ErrorText("Cannot open the configuration file", hostPath);
      return false;
    }
    fd = FdHolder(f);
    while (flock(fd.fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error = ErrorText("Cannot lock the configuration file", hostPath);
        return false;
      }
    }
    struct stat held, named;
    if (fstat(fd.fd, &held) == 0 && stat(hostPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
      return true;
    fd = FdHolder();
  }
  errno = EAGAIN;
  error = ErrorText("Cannot lock the configuration file", hostPath);
  return false;
}

// The file's bytes cut into lines that keep their own line ends.
std::vector<RawLine> SplitRawLines(const std::string& bytes) {
  std::vector<RawLine> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t nl = bytes.find('\n', at);
    size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
    lines.push_back({bytes.substr(at, end - at)});
    at = end;
  }
  return lines;
}

bool SameKey(const std::string& text, const std::string& key) {
  return SameName(text.substr(0, text.find('=')), key);
}

// The new file: the old one with key=value set in the section, every line
// the change does not touch kept as it was, byte for byte.
std::string RewriteBytes(const std::string& old, const std::string& sectionName,
                         const std::string& key, const std::string& value) {
  size_t mark = old.find(kEndOfFileMark);
  std::string body = mark == std::string::npos ? old : old.substr(0, mark);
  std::string tail = mark == std::string::npos ? "" : old.substr(mark);
  std::vector<RawLine> lines = SplitRawLines(body);
  std::string setting = key + "=" + value + kLineEnd;

  size_t open = 0;
  bool had = false;
  for (; open < lines.size(); ++open) {
    std::string name;
    if (SectionLineName(lines[open].Text(), name) && SameName(Trim(name), Trim(sectionName))) {
      had = true;
      break;
    }
  }
  std::string out;
  for (size_t i = 0; i < open; ++i) out += lines[i].bytes;
  if (!out.empty() && out.back() != '\n') out += kLineEnd;
  if (open > 0 && !IsBlank(lines[open - 1].Text())) out += kLineEnd;
  out += "[" + sectionName + "]" + kLineEnd;
  if (!had) return out + setting + tail;

  size_t next = open + 1;
  while (next < lines.size() && (lines[next].bytes.empty() || lines[next].bytes[0] != '[')) ++next;
  // The section's lines, without its trailing blank lines: the one blank
  // line before the next section is written anew each time.
  size_t last = next;
  while (last > open + 1 && IsBlank(lines[last - 1].Text())) --last;
  bool set = false;
  for (size_t i = open + 1; i < last; ++i) {
    if (!set && SameKey(lines[i].Text(), key)) {
      out += setting;
      set = true;
      continue;
    }
    out += lines[i].bytes;
    if (!lines[i].Ended()) out += kLineEnd;
  }
  if (!set) out += setting;
  out += kLineEnd;
  for (size_t i = next; i < lines.size(); ++i) out += lines[i].bytes;
  return out + tail;
}

// Copies the locked old file (its bytes already read) to the backup name,
// as a hard link where the file system has them.
bool WriteBackup(const std::string& hostOld, const std::string& hostBak, const std::string& bytes,
                 mode_t mode, std::string& error) {
  unlink(hostBak.c_str());
  if (!gBackupByCopy && link(hostOld.c_str(), hostBak.c_str()) == 0) return true;
  FdHolder f(open(hostBak.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  bool ok = f.fd >= 0 && DosWriteAll(f.fd, bytes.data(), bytes.size()) && DosSync(f.fd);
  if (f.fd >= 0 && close(f.release()) != 0) ok = false;
  if (!ok) {
    error = ErrorText("Cannot write the backup", hostBak);
    unlink(hostBak.c_str());
  }
  return ok;
}

}  // namespace

void SetIniBackupByCopy(bool copy) {
  gBackupByCopy = copy;
}

bool IniPutKey(const std::string& dosPath, const std::string& section, const std::string& key,
               const std::string& value, std::string& error) {
  std::string hostOld = HostPath(dosPath);
  if (hostOld.empty()) {
    errno = ENOENT;
    error = ErrorText("Cannot open the configuration file", dosPath);
    return false;
  }
  size_t cut = hostOld.find_last_of('/');
  std::string dir = cut == std::string::npos ? "" : hostOld.substr(0, cut + 1);
  std::string base = cut == std::string::npos ? hostOld : hostOld.substr(cut + 1);
  std::string hostBak = dir + base.substr(0, base.find('.')) + ".BAK";

  // Under the lock the file is read anew, so a change another program made
  // since this one read its settings is kept.
  FdHolder locked;
  if (!OpenLocked(hostOld, locked, error)) return false;
  std::string old;
  struct stat st;
  if (fstat(locked.fd, &st) != 0 || !ReadWholeFile(locked.fd, old)) {
    error = ErrorText("Cannot read the configuration file", hostOld);
    return false;
  }
  std::string bytes = RewriteBytes(old, section, key, value);
  // The new file is written beside the old one and takes its mode (and,
  // where allowed, its owner), so that every account that could save
  // settings still can; the backup is made before it takes the name.
  FileReplacement replacement;
  if (!BeginReplace(replacement, hostOld)) {
    error = ErrorText("Cannot create a new configuration file beside", hostOld);
    return false;
  }
  if (!replacement.Write(bytes)) {
    error = ErrorText("Cannot write the configuration file", hostOld);
    return false;
  }
  if (!WriteBackup(hostOld, hostBak, old, st.st_mode & 07777, error)) return false;
  switch (CommitReplace(replacement)) {
    case ReplaceResult::Replaced:
      return true;
    case ReplaceResult::Unsynced:
      // The new file is in place; only its surviving a crash is in doubt.
      error = ErrorText("The configuration file was written, but its directory could not be synced",
                        hostOld);
      return false;
    case ReplaceResult::PlaceFailed:
      error = ErrorText("Cannot replace the configuration file", hostOld);
      return false;
    default:
      error = ErrorText("Cannot write the configuration file", hostOld);
      return false;
  }
}
