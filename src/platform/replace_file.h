// Replacing a file whole, so that a crash or a kill -9 at any moment leaves
// at its name either the old file or the new one, complete.
//
// The one way every durable rewrite of the program is made: the new bytes go
// to a temporary file, created O_EXCL|O_NOFOLLOW beside the target (or in a
// directory the caller names, on the same file system); when they are all
// written, the file gets the mode, owner and, if asked, the times of the file
// it replaces, is synced and closed, and only then takes the target's name:
//   - Rename:   in one rename, whatever stood at the name;
//   - LinkNew:  only while the name is free (a hard link, then the temporary
//               name goes): a file that stands there is never replaced, as
//               the spool writer needs (a waiting job is never lost); on a
//               file system without hard links the target is created
//               O_EXCL and the bytes copied into it;
//   - Exchange: only while the old file stands (the two names are swapped in
//               one step and the old bytes then removed), so a file that
//               someone else removed meanwhile is never made again.
// Last the target's directory is synced (and the temporary directory, when
// it is another one). A failure on the way removes the temporary file and
// leaves the target as it was.
//
// Temporary names: by default ".~NAME.PID.N" (NAME the target's name, PID
// this process, N a serial), unique to the writer; those that a writer killed
// before its end left behind (their process is gone) are removed when the
// next replacement begins in that directory. A caller that alone writes a
// fixed temporary name (under its lock, or in a slot of its own) gives that
// name instead; whatever stands there is removed first.
//
// Paths are host paths (HostPath of the program's DOS path).
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/dos_file.h"
#include "platform/dos_path.h"

enum class ReplaceMode { Rename, LinkNew, Exchange };

// How every unique temporary name begins.
constexpr const char* kReplaceTemporaryPrefix = ".~";

struct ReplaceOptions {
  ReplaceMode mode = ReplaceMode::Rename;
  // The directory of the temporary file: "" for the target's own.
  std::string temporaryDirectory;
  // A fixed temporary name that only this caller writes; "" for a unique one.
  std::string temporaryName;
  // Which leftover unique temporary names are removed: false, those of this
  // target's name only; true, every one in the temporary directory (a
  // directory that holds only such files and the program's own).
  bool removeStaleOfAnyName = false;
  // The mode of the new file (less the umask) when keepMode finds no file to
  // take it from.
  mode_t fileMode = kCreatedFileMode;
  // The new file takes the mode and, where allowed, the owner of the
  // regular file that stands at the name.
  bool keepMode = true;
  // The new file takes the access and modification times of that file too.
  bool keepTimes = false;
  // False when the caller syncs the directory itself, once for a batch of
  // files written into it.
  bool syncDirectory = true;
  // False when the caller makes the file durable itself, together with
  // others (SyncFileSystemsOf, dir_sync.h), before anything relies on it:
  // the file is then moved into place unsynced, and a crash (not a kill)
  // before that sync may leave it at its name short or empty.
  bool syncFile = true;
  // False when the caller has already removed the leftover temporary names
  // of the temporary directory (once for a batch of files written there).
  bool removeStale = true;
};

enum class ReplaceResult {
  Replaced,     // the new file stands at the name (its directory synced as asked)
  Unsynced,     // it stands at the name, but the directory could not be synced (errno)
  Taken,        // LinkNew: a file stands at the name; nothing changed (errno EEXIST)
  Gone,         // Exchange: no file stands at the name; nothing changed (errno ENOENT)
  WriteFailed,  // the temporary file could not be created, written, synced or closed
  PlaceFailed,  // it could not be moved to the name; the target is as it was
};

// True when the new file stands at the target's name.
inline bool InPlace(ReplaceResult result) {
  return result == ReplaceResult::Replaced || result == ReplaceResult::Unsynced;
}

// One replacement under way. Dropped without a commit, it removes its
// temporary file.
struct FileReplacement {
  std::string target;     // host path of the file to replace
  std::string temporary;  // host path of the temporary file
  FdHolder fd;            // the temporary file, open for writing
  ReplaceOptions options;
  bool keepOld = false;  // a regular file stood at the name: its mode is kept
  struct stat old {};
  bool failed = false;  // a Write failed; the commit fails
  int error = 0;

  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();
  // Writes bytes to the temporary file (through the write fault switch). A
  // failure is remembered for the commit. False once anything failed.
  bool Write(std::string_view bytes);
};

// Creates the temporary file for `target`. False (errno set) when it cannot
// be created; nothing is left behind then.
bool BeginReplace(FileReplacement& r, const std::string& target,
                  const ReplaceOptions& options = {});
// Syncs, closes and moves the written file into place; see ReplaceResult.
// Whatever the outcome, the temporary name is gone afterwards (but for the
// moment a kill strikes).
ReplaceResult CommitReplace(FileReplacement& r);
// Drops the replacement: the temporary file goes, the target is untouched.
// Keeps errno.
void AbandonReplace(FileReplacement& r);

// Begins, writes `bytes` and commits in one call.
ReplaceResult ReplaceFile(const std::string& target, std::string_view bytes,
                          const ReplaceOptions& options = {});

// The steps of a replacement, for the kill tests: each is reported once it
// is done.
enum class ReplaceStep {
  Created,   // the temporary file exists, empty
  Written,   // every byte is in it
  Synced,    // with its mode, owner and times, it is on disk (or set, unsynced)
  Closed,    // it is closed
  Placed,    // it stands at the target's name
  Finished,  // the temporary name is gone and the directory synced
};
// Test switch: called with each step and the target's host path (a test
// stops the process dead there, as kill -9 would). nullptr: none.
void SetReplaceStepHook(std::function<void(ReplaceStep, const std::string& target)> hook);
// Test switch: LinkNew works as on a file system without hard links.
void SetReplaceLinksUnavailable(bool unavailable);
