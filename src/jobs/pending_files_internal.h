// What the listing and the deletion of pending jobs share: which files of a
// system's D directory its command files name.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dos_file.h"

// Adds to named the DOS names, in lower case, of the files of a system's D
// directory that the send lines of one command file name, in their source
// or temporary-name field, by a spool name that hashes to them.
void AddNamedDataFiles(const std::vector<std::string>& lines,
                       std::unordered_set<std::string>& named);

// The same for every command file of the system, read now. False when the
// system's C directory or one of its command files cannot be read: then
// nobody can tell which data files are named, and none counts as unnamed.
bool NamedDataFiles(const std::string& system, std::unordered_set<std::string>& named);

// Whether the system's C directory, when it is there, can be listed (an
// empty listing of one that cannot is no proof that no job is waiting).
bool CommandDirectoryReadable(const std::string& system);

// The DOS path of a file of a system's D directory, by its DOS name.
std::string DataFileDosPath(const std::string& system, const std::string& name);

// A DOS name in lower case, as the named set holds it.
std::string LowerName(const std::string& name);

// Holds a system's C directory locked against the deletions of the other
// sessions' job windows while one deletion reads a command file again,
// rewrites it and deletes the spool files it took: without it two windows
// could both find the file as they listed it, and the later rewrite would
// bring back a line the earlier one deleted. The lock is an flock of the
// directory itself (no file is made for it), held for file operations only,
// never while a question is open. The spool writers need none: they never
// replace a file.
struct SystemJobsLock {
  // Waits up to kSystemJobsLockWaitMs for the lock. busy tells that another
  // session held it all that time; where the directory cannot be locked at
  // all (gone, or a file system without locks) the deletion goes on
  // unlocked, still refused when it finds the file changed.
  explicit SystemJobsLock(const std::string& system);
  SystemJobsLock(const SystemJobsLock&) = delete;
  SystemJobsLock& operator=(const SystemJobsLock&) = delete;
  bool busy = false;
  FdHolder directory;
};
constexpr int kSystemJobsLockWaitMs = 3000;
