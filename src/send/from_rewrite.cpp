// The From lines of a job's header as one neighbour system is to see them:
// the site and domain names the perms file gives for that system, and the
// site!user form of the From: line for systems whose settings ask for it.
#include <cctype>

#include "config/full_name.h"
#include "config/session.h"
#include "config/settings.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "send/send.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/text_files.h"
#include "support/work_files.h"

namespace {

struct PermsNames {
  std::string myName, myDomain;
};

bool IsNameCharacter(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

// Whether the line holds "Machine=" directly followed by the system's whole
// name (a longer name that merely begins with it is another system).
bool StartsSection(const std::string& line, const std::string& system) {
  const std::string key = "Machine=" + system;
  for (size_t at = FindIgnoringCase(line, key); at != std::string::npos;
       at = FindIgnoringCase(line, key, at + 1)) {
    size_t end = at + key.size();
    if (end >= line.size() || !IsNameCharacter(line[end])) return true;
  }
  return false;
}

// The text after key up to its first blank or control character.
bool ValueAfter(const std::string& line, const char* key, std::string& value) {
  size_t at = line.find(key);
  if (at == std::string::npos) return false;
  size_t start = at + std::string(key).size();
  size_t end = start;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ') ++end;
  value = line.substr(start, end - start);
  return true;
}

bool ReadPermsNames(const std::string& system, PermsNames& names) {
  FilePtr perms = DosOpenPtr(gState.paths.permsFile, "r");
  if (!perms) {
    ErrorNotice("Can't open permissions file!");
    return false;
  }
  bool inSection = false;
  std::string line;
  while (ReadPiece(perms.get(), line)) {
    if (!inSection) {
      // The section begins on its Machine= line, which may already name
      // the values (one-line entries such as "Machine=hub MYNAME=gate").
      inSection = StartsSection(line, system);
      if (!inSection) continue;
    } else if (line.size() < 2) {  // an empty line ends the section
      inSection = false;
      continue;
    }
    std::string value;
    if (ValueAfter(line, "MYNAME=", value))
      names.myName = value;
    else if (ValueAfter(line, "MYDOMAIN=", value))
      names.myDomain = value;
  }
  return true;
}

// Every occurrence of from (any case) replaced by to, left to right.
std::string ReplaceAll(const std::string& line, const std::string& from, const std::string& to) {
  if (from.empty()) return line;
  std::string out;
  size_t pos = 0;
  for (size_t at = FindIgnoringCase(line, from); at != std::string::npos;
       at = FindIgnoringCase(line, from, pos)) {
    out += line.substr(pos, at - pos) + to;
    pos = at + from.size();
  }
  return out + line.substr(pos);
}

}  // namespace

std::string RewriteFromLines(const std::string& headerFile, const std::string& system) {
  PermsNames names;
  if (!ReadPermsNames(system, names)) return headerFile;
  const bool rfc = SystemSettings(system).rfc;
  if (names.myName.empty() && names.myDomain.empty() && !rfc) return headerFile;

  FilePtr in = DosOpenPtr(headerFile, "r");
  if (!in) {
    ErrorNotice("Can't open header in spoof!");
    return headerFile;
  }
  const std::string tempPath = WorkFilePath(kFromRewriteWorkFile);
  FilePtr out(CreateWorkFile(tempPath));
  if (!out) {
    ErrorNotice("Can't open temp in spoof!");
    return headerFile;
  }
  const std::string& site = gState.config.site;
  const std::string& domain = gState.config.domain;
  const bool newDomain = !names.myDomain.empty() && !EqualsIgnoringCase(names.myDomain, domain);
  const bool newName = !names.myName.empty() && !EqualsIgnoringCase(names.myName, site);
  std::string text, line;
  while (ReadPiece(in.get(), line)) {
    if (line.compare(0, 4, "From") == 0) {
      if (rfc && line.compare(0, 5, "From:") == 0) {
        std::string name = UserFullName();
        bool named = name.find_first_not_of(" \t") != std::string::npos;
        line = "From: " + site + "!" + gState.userName + (named ? " (" + name + ")" : "") + "\n";
      }
      if (newDomain) line = ReplaceAll(line, domain, names.myDomain);
      if (newName) line = ReplaceAll(line, site, names.myName);
    }
    text += line;
  }
  bool ok = fwrite(text.data(), 1, text.size(), out.get()) == text.size();
  ok = fclose(out.release()) == 0 && ok;
  if (!ok) {
    // A rewritten header cut short must not travel: the job takes the
    // header as it was written.
    DosRemove(tempPath);
    ErrorNotice("Can't open temp in spoof!");
    return headerFile;
  }
  return tempPath;
}
