/*
 * Fills gState from the configuration: first the paths, then the Config section, then the settings
 * of the current user. LoadPaths runs the whole sequence and ends in LoadUserSettings, which can
 * also be called alone for another user. That function takes its input from gState, so userName,
 * userSection and the mail and user directories must be set before it runs.
 */
#include <algorithm>

#include "config/session.h"
#include "config/settings.h"

namespace {

constexpr size_t kPathBuffer = 50;   // Paths and Config texts
constexpr size_t kUserBuffer = 128;  // per-user texts
constexpr uint8_t kMaxTabs = 10;

// Turns "C:/mail" into "C:\mail". KovalaPath is read without this step and keeps its slashes.
std::string ReadPath(const char* key) {
  std::string v = GetSetting("Paths", key, "", kPathBuffer);
  std::replace(v.begin(), v.end(), '/', '\\');
  return v;
}

}  // namespace

void SetKovalaPath(PathSettings& p, const std::string& kovalaPath) {
  p.kovalaPath = kovalaPath;
  p.systemsFile = kovalaPath + "/systems";
  p.domainFile = kovalaPath + "/domain";
  p.permsFile = kovalaPath + "/perms";
  p.sequenceFile = kovalaPath + "/sequence";
  p.passwordFile = kovalaPath + "/password";
  p.aliasFile = kovalaPath + "/alias";
}

bool LoadPaths() {
  PathSettings& p = gState.paths;
  SetKovalaPath(p, GetSetting("Paths", "KovalaPath", "", kPathBuffer));
  // On this return the Config values and the user's settings still hold what they held before the
  // call.
  if (p.kovalaPath.empty()) return false;
  p.mail = ReadPath("Mail");
  p.bin = ReadPath("Bin");
  p.uDir = ReadPath("u_dir");
  p.spool = ReadPath("Spool");
  p.pubDir = ReadPath("PubDir");

  ConfigSettings& c = gState.config;
  c.user = GetSetting("Config", "User", "", kPathBuffer);
  c.site = GetSetting("Config", "Site", "", kPathBuffer);
  c.domain = GetSetting("Config", "Domain", "", kPathBuffer);
  c.printerPort = GetSetting("Config", "PrinterPort", "prn", kPathBuffer);
  // In these switches any number except 0 means on. LogoutExit and LoginAlways are on when the key
  // is missing, AddFormFeed and NoPassword off.
  c.addFormFeed = GetNumber("Config", "AddFormFeed", 0) != 0;
  c.printerInit = GetSetting("Config", "PrinterInit", "", kPathBuffer);
  c.logoutExit = GetNumber("Config", "LogoutExit", 1) != 0;
  c.loginAlways = GetNumber("Config", "LoginAlways", 1) != 0;
  c.noPassword = GetNumber("Config", "NoPassword", 0) != 0;
  gState.userName = c.user;
  gState.userSection = "User:" + c.user;
  LoadUserSettings();
  return true;
}

// The limits are applied while the value is still a long: 300 gives 255, whereas a bare cast to
// eight bits would give 44.
uint8_t RightMarginOf(long value) {
  if (value > kMaxRightMargin) return kMaxRightMargin;
  if (value < kMinRightMargin) return kMinRightMargin;
  return static_cast<uint8_t>(value);
}

void LoadUserSettings() {
  const std::string& s = gState.userSection;
  UserSettings& u = gState.user;
  u.forceMarg = GetNumber(s, "ForceMarg", 0) != 0;
  u.hideAll = GetNumber(s, "HideAll", 0) != 0;
  u.highlights = GetSetting(s, "Highlights", "From:;To:;Subject:;", kUserBuffer);
  u.hideLines = GetSetting(s, "HideLines", "", kUserBuffer);
  u.useSig = GetNumber(s, "UseSig", 0) != 0;
  u.tabs = std::min<uint8_t>(uint8_t(GetNumber(s, "Tabs", 3)), kMaxTabs);
  u.rightMarg = RightMarginOf(GetNumber(s, "RightMarg", 75));
  // Rebuilt on each call because both paths contain the user name: mail directory "\mail" and user
  // "anna" give "\mail\anna".
  gState.mailboxPath = gState.paths.mail + "\\" + gState.userName;
  gState.userAliasFile = gState.paths.uDir + "\\" + gState.userName + "\\alias";
}
