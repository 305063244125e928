// Per-system settings ({KovalaPath}\{system}.cf) and the address rewriting
// they ask for.
#include "config/session.h"
#include "spool/file_cache.h"
#include "spool/spool.h"
#include "spool/spool_text.h"

namespace {

// Reads a system's settings file and applies a rewriting rule to an address. An invalid name or a
// file that cannot be opened leaves the result at its defaults, and a later line replaces an
// earlier one of its kind. RewriteAddress touches no file: rule and strip text come as arguments.
constexpr const char* kStripMark = "!!";
constexpr const char* kRfcKey = "rfc=";

}  // namespace

SystemSettingsResult SystemSettings(const std::string& system) {
  SystemSettingsResult result;
  // The name becomes part of a path: only a plain system name may.
  if (!IsValidSystemName(system)) return result;
  // Read once for the many recipients of one system, again when it changes.
  const CachedFile& file = CachedFileAt(gState.paths.kovalaPath + "\\" + system + ".cf");
  if (!file.opened) return result;
  for (std::string line : file.lines) {
    size_t cut = 0;
    while (cut < line.size() && !IsBlankOrControl(static_cast<unsigned char>(line[cut]))) ++cut;
    line.resize(cut);
    if (line.compare(0, 2, kStripMark) == 0) {
      result.stripText = line.substr(2);
    } else if (line.size() >= 2 && line[1] == '=') {
      result.rewriteRule = line;
    } else if (StartsWithNoCase(line, kRfcKey) && line.size() >= 5 &&
               (line[4] == 'N' || line[4] == 'n')) {
      result.rfc = true;
    }
  }
  return result;
}

// With the rule `!=%1@%0`, `host!user` is split at the first `!` and becomes `user@host`.
std::string RewriteAddress(const std::string& address, const std::string& rule,
                           const std::string& strip) {
  if (rule.empty()) return address;
  size_t keyAt = address.find(rule[0]);
  if (keyAt == std::string::npos) return address;
  // The parts are kept whole: a cut host name would route somewhere else.
  std::string left = address.substr(0, keyAt);
  std::string right = address.substr(keyAt + 1);
  std::string format = rule.size() > 2 ? rule.substr(2) : std::string();
  std::string result;
  int placeholders = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // `%0` stands for the left part, `%` with another character for the right; after two
    // placeholders, or at the end, a `%` is copied as it is.
    if (format[i] == '%' && placeholders < 2 && i + 1 < format.size()) {
      result += format[i + 1] == '0' ? left : right;
      ++i;
      ++placeholders;
    } else {
      result += format[i];
    }
  }
  if (!strip.empty()) {
    size_t at = FindNoCase(result, strip);
    if (at != std::string::npos) result.erase(at, strip.size());
  }
  return result;
}
