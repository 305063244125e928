// Completing and checking one file-receive request of the receive dialog.
#include "config/session.h"
#include "jobs/jobs.h"
#include "jobs/local_path_internal.h"
#include "jobs/request_fields.h"
#include "mailbox/password_file.h"
#include "platform/dir_tree.h"
#include "platform/dos_path.h"
#include "resources/catalogue.h"
#include "spool/spool.h"
#include "support/notice.h"
#include "support/question.h"

namespace {

// An empty string counts as blank too, since the search then finds nothing.
bool AllBlank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

// The remote file's name after its last '\' or '/'.
std::string RemoteBaseName(const std::string& remote) {
  // Both separators count: a/b\c.txt gives c.txt. A name ending in one gives an empty string.
  size_t cut = remote.find_last_of("\\/");
  return cut == std::string::npos ? remote : remote.substr(cut + 1);
}

}  // namespace

// Only the last step adds to pending, so a refusal or a declined overwrite returns false and
// leaves the collected requests as they were.
bool AddReceiveRequest(const std::string& remoteText, const std::string& targetText,
                       std::vector<ReceiveRequest>& pending) {
  std::string remote = TrimBlanks(remoteText);
  std::string target = TrimBlanks(targetText);
  NormalizePath(target);
  if (AllBlank(remote)) {
    ProgramNote(MessageCatalogue(kMsgNoRemoteFile));
    return false;
  }
  if (AllBlank(target)) {
    ProgramNote(MessageCatalogue(kMsgNoReceiveTarget));
    return false;
  }
  if (!CheckRequestField(remote) || !CheckRequestField(target)) return false;

  // Completing the target; base is the directory it was completed in.
  std::string base;
  if (target == "~") {
    target = gState.paths.pubDir;
    base = target;
  } else if (target[0] == '~') {
    // ~\a.txt becomes the home directory plus \a.txt; without a backslash the home directory
    // itself is the target.
    std::string home = HomeDirectory();
    if (home.empty()) {
      ErrorNotice(Centred("Cannot Find Path in\nPassword File"));
      return false;
    }
    size_t last = target.rfind('\\');
    target = last == std::string::npos ? home : home + "\\" + target.substr(last + 1);
    base = home;
  } else if (target.find_first_of("\\/.") == std::string::npos) {
    // A plain word such as DATA goes under the current directory. A.TXT has a dot, so it falls to
    // the next branch and is refused for want of a drive.
    base = CurrentDosDirectory();
    target = base + "\\" + target;
  } else if (target.size() < 2 || target[1] != ':') {
    ErrorNotice("Must specify a Drive in path");
    return false;
  }
  // The parent is tested only when there is a second backslash: C:\A\B tests C:\A, while C:\A lies
  // in the root and skips the test.
  size_t last = target.rfind('\\');
  if (last != std::string::npos && target.find('\\') != last &&
      !DosIsDirectory(target.substr(0, last))) {
    ErrorNotice("Path is not Valid");
    return false;
  }
  NormalizePath(target);
  // Nothing is made or asked about a place the request may not reach.
  if (!CheckRequestPath(target, base)) return false;

  bool isDirectory = DosIsDirectory(target);
  if (!isDirectory && !DosExists(target)) {
    // After a No, isDirectory stays false and the target stands as the name of a new file.
    if (AskYesNo(kReceiveTitle, Centred("Create\n" + target + "\nas new directory?"), false)) {
      MakeDirectoryTree(target);
      isDirectory = true;
    }
  }
  if (isDirectory) {
    // Remote x/a.txt into C:\IN gives C:\IN\a.txt, a new path that has to pass the path check
    // again.
    target += "\\" + RemoteBaseName(remote);
    if (!CheckRequestPath(target, base)) return false;
  }
  if (DosExists(target) && !DosIsDirectory(target)) {
    if (!AskOverwrite(target)) return false;
  }
  // The first field check ran before the home or current directory was joined in; a blank in
  // either would split the request line.
  if (!CheckRequestField(target)) return false;
  pending.push_back({remote, target});
  return true;
}

std::string PendingTransferText(const ReceiveRequest& request) {
  return request.remoteFile + "  -->  " + request.localTarget;
}
