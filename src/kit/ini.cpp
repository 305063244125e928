#include "kit/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/dos_path.h"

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

bool IniWriteSection(const std::string& dosPath, const IniSection& section) {
  // The other sections' lines are copied whole: they may belong to other
  // programs of the installation. A file that exists but cannot be read is
  // not replaced by one that holds only this section.
  std::vector<std::string> old;
  if (!ReadIniLines(dosPath, old, false) && DosExists(dosPath)) return false;

  std::vector<std::string> out;
  size_t i = 0;
  bool had = false;
  for (; i < old.size(); ++i) {
    std::string name;
    if (SectionLineName(old[i], name) && SameName(Trim(name), Trim(section.name))) {
      had = true;
      break;
    }
    out.push_back(old[i]);
  }
  if (!out.empty() && !IsBlank(out.back())) out.push_back("");
  out.push_back("[" + section.name + "]");
  size_t j = i + 1;
  while (had && j < old.size() && (old[j].empty() || old[j][0] != '[')) ++j;
  // A section the file had is followed by a blank line (and the rest of the
  // file). That blank line is written anew each time, so the section's own
  // trailing blank lines are left out; otherwise every rewrite would add one.
  size_t keep = section.lines.size();
  if (had)
    while (keep > 0 && IsBlank(section.lines[keep - 1])) --keep;
  for (size_t k = 0; k < keep; ++k) out.push_back(section.lines[k]);
  if (had) {
    out.push_back("");
    for (; j < old.size(); ++j) out.push_back(old[j]);
  }

  // The new file goes under a temporary name beside the old one first.
  std::string dir = dosPath;
  size_t cut = dir.find_last_of("\\/");
  std::string base = cut == std::string::npos ? dir : dir.substr(cut + 1);
  dir = cut == std::string::npos ? "" : dir.substr(0, cut + 1);
  std::string stem = base.substr(0, base.find('.'));
  std::string temp = dir + stem + ".$$$";
  std::string bak = dir + stem + ".BAK";
  {
    // The file is a DOS text file: lines end with CR LF.
    std::string bytes;
    for (const std::string& l : out) bytes += l + "\r\n";
    FdHolder f(DosOpenFd(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
    if (f.fd < 0) return false;
    // The rewritten file keeps the mode of the one it replaces.
    struct stat old;
    if (stat(HostPath(dosPath).c_str(), &old) == 0 && fchmod(f.fd, old.st_mode & 07777) != 0) {
      // The new file keeps the mode it was created with.
    }
    if (!DosWriteAll(f.fd, bytes.data(), bytes.size()) || !DosSync(f.fd) ||
        close(f.release()) != 0) {
      DosRemove(temp);
      return false;
    }
  }
  // The old file becomes the .BAK without ever giving up its own name until
  // the complete new file takes it over.
  std::string hostOld = HostPath(dosPath), hostBak = HostPath(bak);
  DosRemove(bak);
  if (DosExists(dosPath) && link(hostOld.c_str(), hostBak.c_str()) != 0) {
    FilePtr src = DosOpenPtr(dosPath, "rb"), dst = DosOpenPtr(bak, "wb");
    if (src && dst) {
      char buf[8192];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, src.get())) > 0) fwrite(buf, 1, n, dst.get());
    }
  }
  if (!DosRename(temp, dosPath)) {
    DosRemove(temp);
    return false;
  }
  return true;
}
