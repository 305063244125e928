// The fixed-name work files of composing, sending and decoding ("$$$.$$$",
// "$$$$.$$$", the reference window's "$$TMP$$.MSG", the From rewrite's "$$$.$_$",
// the parts of an enclosure) live in a directory of their own for each
// running mailer, so that two users composing at the same moment on two
// terminals never share them, and none lies in the shared spool directory
// or the current directory: a directory under $TMPDIR (else /tmp) made with
// mode 0700, removed at exit and on a signal, and removed at the next start
// when the process that made it is gone. A directory of that name that is
// not this process's own (another account's, or no directory at all) is
// never used: the work files then have no place, and the command that needs
// them says so.
#pragma once
#include <cstdio>
#include <string>

constexpr const char* kHeaderWorkFile = "$$$.$$$";
constexpr const char* kBodyWorkFile = "$$$$.$$$";
constexpr const char* kReplyWorkFile = "$$TMP$$.MSG";
constexpr const char* kFromRewriteWorkFile = "$$$.$_$";
// The copy of a message piped into a program: a name of its own, so that a
// pipe never touches the header file of a composition that is open.
constexpr const char* kPipeWorkFile = "$$PIPE$$.$$$";

// The path of a work file in this process's work directory (made on first
// use). "" when the directory cannot be made: the file then goes nowhere
// (creating "" fails, removing "" does nothing).
std::string WorkFilePath(const std::string& name);

// Creates the directory now (the shell calls it at start-up); false when it
// cannot be made.
bool CreateWorkDirectory();
// For a command that needs work files: true when the work directory is there
// (made now when it is not yet). Otherwise ErrorNotice names the directory
// and why it cannot be used, and false: the command stops.
bool CheckWorkDirectory();
// Removes this process's work directory and everything in it (at exit).
void RemoveWorkDirectory();
// Removes work directories whose process no longer runs (at start-up).
void RemoveStaleWorkDirectories();
// Renames this process's work directory so that no clean-up removes it
// (the last resort when a message cannot be kept anywhere else); returns the
// host path it now has, "" when there was none or the rename failed.
std::string KeepWorkDirectory();
// The host path of the directory, "" when none has been made.
const std::string& WorkDirectory();
// True when a host path (links already followed) lies in the work directory
// of another mailer, running or gone: a kovala-work.PID of another process,
// or a directory kept after a failure (kovala-kept.*), under $TMPDIR or
// /tmp. They hold other users' messages; this process's own is its user's.
bool LiesInOtherWorkDirectory(const std::string& resolvedHostPath);

// Opens a work file for writing, created anew (an earlier file of that name
// is removed first), never following a symbolic link; binary. nullptr with
// errno set on failure (ENOENT for the path "" of a missing directory).
FILE* CreateWorkFile(const std::string& path);

// A work file for the length of one command: its path in the work
// directory, the file removed when this goes, by whichever way the command
// ends (a signal or the end of the program removes the whole directory).
class ScopedWorkFile {
 public:
  explicit ScopedWorkFile(const std::string& name) : path_(WorkFilePath(name)) {}
  ~ScopedWorkFile() { Remove(); }
  ScopedWorkFile(const ScopedWorkFile&) = delete;
  ScopedWorkFile& operator=(const ScopedWorkFile&) = delete;

  // "" when the work directory cannot be made.
  const std::string& Path() const { return path_; }
  // Created anew as CreateWorkFile does (0600, never through a link).
  FILE* Create() const { return CreateWorkFile(path_); }
  void Remove() const;

 private:
  std::string path_;
};
