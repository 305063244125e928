// The fixed-name work files of composing and sending ("$$$.$$$",
// "$$$$.$$$", "$$TMP$$.MSG", "$$TMP$$.EDT", the From rewrite's "$$$.$_$")
// live in a directory of their own for each running mailer, so that two
// users composing at the same moment on two terminals never share them: a
// directory under $TMPDIR (else /tmp) made with mode 0700, removed at exit,
// and removed at the next start when the process that made it is gone.
#pragma once
#include <cstdio>
#include <string>

constexpr const char* kHeaderWorkFile = "$$$.$$$";
constexpr const char* kBodyWorkFile = "$$$$.$$$";
constexpr const char* kReplyWorkFile = "$$TMP$$.MSG";
constexpr const char* kImportWorkFile = "$$TMP$$.EDT";
constexpr const char* kFromRewriteWorkFile = "$$$.$_$";

// The path of a work file in this process's work directory (made on first
// use). When the directory cannot be made, the bare name (the current
// directory), so that the creation of the file reports the failure.
std::string WorkFilePath(const std::string& name);

// Creates the directory now (the shell calls it at start-up); false when it
// cannot be made.
bool CreateWorkDirectory();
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

// Opens a work file for writing, created anew (an earlier file of that name
// is removed first), never following a symbolic link; binary. nullptr with
// errno set on failure.
FILE* CreateWorkFile(const std::string& path);
