/*
 * Copies a decoded file to the user's path, asking before anything there is replaced. The path is
 * checked and looked up first; the bytes then go through a FileReplacement, so a failed copy
 * leaves the old file whole. The source is only read and stays where it is.
 */
#include "reader/decoded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/replace_file.h"
#include "support/notice.h"
#include "support/own_file_path.h"
#include "support/question.h"

namespace {

constexpr size_t kCopyBlock = 64 * 1024;

void ReportNotWritten(const std::string& target, int error) {
  ErrorNotice("?Can't open/create '" + target + "'\n" + std::strerror(error));
}

// Writes the bytes of `from` to the target in the given mode of replacing.
ReplaceResult CopyInto(const std::string& from, const std::string& hostTarget, ReplaceMode how,
                       mode_t mode, int& error) {
  // A symbolic link as the last part of the source name makes the open fail.
  FdHolder in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.fd < 0) {
    error = errno;
    return ReplaceResult::WriteFailed;
  }
  ReplaceOptions o;
  o.mode = how;
  o.keepMode = false;
  o.fileMode = mode;
  FileReplacement r;
  if (!BeginReplace(r, hostTarget, o)) {
    error = errno;
    return ReplaceResult::WriteFailed;
  }
  std::string block(kCopyBlock, '\0');
  ssize_t n;
  // A failed Write leaves n above 0, so the read check below is skipped and CommitReplace reports
  // the failure r remembers.
  while ((n = read(in.fd, block.data(), block.size())) > 0)
    if (!r.Write(std::string_view(block.data(), size_t(n)))) break;
  if (n < 0) {
    error = errno;
    AbandonReplace(r);
    return ReplaceResult::WriteFailed;
  }
  ReplaceResult result = CommitReplace(r);
  error = errno;
  if (result == ReplaceResult::WriteFailed && r.error) error = r.error;
  return result;
}

}  // namespace

std::string ReplaceQuestion(const std::string& target) {
  return target + "\nexists already. Replace it?";
}

PlaceOutcome PlaceDecodedFile(const std::string& from, const std::string& target, mode_t mode,
                              const std::string& title) {
  if (!CheckOwnFilePath(target)) return PlaceOutcome::Failed;
  std::string host = HostPath(target);
  if (host.empty()) {
    ReportNotWritten(target, ENOENT);
    return PlaceOutcome::Failed;
  }
  struct stat st;
  // lstat sees the name itself, so even a dangling symbolic link counts as standing.
  bool standing = lstat(host.c_str(), &st) == 0;
  if (standing && S_ISDIR(st.st_mode)) {
    ReportNotWritten(target, EISDIR);
    return PlaceOutcome::Failed;
  }
  if (standing && !AskYesNo(title, ReplaceQuestion(target))) return PlaceOutcome::Declined;
  int error = 0;
  // A name found free is taken only while it still is: a file that appears
  // there meanwhile is asked about as well.
  ReplaceResult result =
      CopyInto(from, host, standing ? ReplaceMode::Rename : ReplaceMode::LinkNew, mode, error);
  // Only LinkNew gives Taken, so one call asks at most once. The second CopyInto reopens the
  // source and starts from its first byte.
  if (result == ReplaceResult::Taken) {
    if (!AskYesNo(title, ReplaceQuestion(target))) return PlaceOutcome::Declined;
    result = CopyInto(from, host, ReplaceMode::Rename, mode, error);
  }
  if (InPlace(result)) return PlaceOutcome::Placed;
  // EIO fills in when no error code was kept, so the notice still names a failure.
  ReportNotWritten(target, error ? error : EIO);
  return PlaceOutcome::Failed;
}
