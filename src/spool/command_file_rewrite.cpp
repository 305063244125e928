// Rewriting a command file of the pending-job browser.
//
// Promise: a command file is never lost and never half-written, a job that
// the communications engine finished meanwhile is never made again, and a
// file changed since it was listed is never written from the old list. The
// new text is written to a temporary file in the system's own spool
// directory (outside C, so the engine cannot take it for a job), synced, and
// then exchanged with the old file in one rename; the old text, now under the
// temporary name, is removed afterwards. When the old file is gone the
// exchange fails and nothing appears in C.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/replace_file.h"
#include "spool/spool.h"
#include "spool/spool_reading_internal.h"

CommandFileRewrite RewriteCommandFile(const std::string& system, const std::string& fileName,
                                      const std::vector<std::string>& listed,
                                      const std::vector<std::string>& lines) {
  if (!IsValidSystemName(system) || !IsCommandFileName(fileName)) return CommandFileRewrite::Failed;
  std::string hostSystem = HostPath(SystemSpoolDirectory(system));
  std::string hostTarget = HostPath(CommandFilePath(system, fileName));
  if (hostSystem.empty() || hostTarget.empty()) return CommandFileRewrite::Failed;

  struct stat old;
  if (lstat(hostTarget.c_str(), &old) != 0)
    return errno == ENOENT ? CommandFileRewrite::Gone : CommandFileRewrite::Failed;
  // Several sessions share the spool tree: only the file as it was listed
  // may be changed, or a line another session withdrew would come back, or
  // a line added since would go.
  std::vector<std::string> now;
  if (!ReadCommandFile(system, fileName, now))
    return errno == ENOENT ? CommandFileRewrite::Gone : CommandFileRewrite::Failed;
  if (now != listed) return CommandFileRewrite::Changed;
  if (lines.empty())
    return DeleteCommandFile(system, fileName)
               ? CommandFileRewrite::Written
               : (errno == ENOENT ? CommandFileRewrite::Gone : CommandFileRewrite::Failed);

  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";

  // The job keeps its mode and its age: the browser shows how long it has
  // waited. The temporary file lies outside C, where the spool writer keeps
  // its own (".~" names, which no reader takes for a job).
  ReplaceOptions options;
  options.mode = ReplaceMode::Exchange;
  options.temporaryDirectory = hostSystem;
  options.removeStaleOfAnyName = true;
  options.keepTimes = true;
  switch (ReplaceFile(hostTarget, text, options)) {
    case ReplaceResult::Replaced:
    case ReplaceResult::Unsynced:
      return CommandFileRewrite::Written;
    case ReplaceResult::Gone:
      return CommandFileRewrite::Gone;
    default:
      return CommandFileRewrite::Failed;
  }
}
