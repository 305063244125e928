// Writing one spool file so that the communications engine never reads half
// of it and never loses a job that waits: the bytes go to a temporary file
// in the system's own spool directory ({Spool}\{system}, the directory above
// the target's "C" or "D"), so an engine or a browser listing "C" never sees
// a file being written; CommitSpoolFile syncs that file to disk and only then
// moves it to the target name, and only while that name is free (the
// LinkNew replacement of platform/replace_file.h). A taken name is reported
// through `taken`, so the caller can draw fresh job numbers; only the poll
// file, which a new poll is meant to replace, is written with
// SpoolCommit::Replace (a rename that keeps the old file's mode). A writer
// that is dropped without a successful commit removes its temporary file.
//
// Temporary names start with ".~" and carry the writer's process id; the
// ones a killed writer left behind are removed at the next spool write into
// that system's directory. The directory of a file moved into place is
// synced by the caller (SyncSpoolDirectoryOf), once for the files of a job.
#pragma once
#include <string>
#include <string_view>

#include "platform/dir_sync.h"
#include "platform/dos_file.h"
#include "platform/replace_file.h"

enum class SpoolCommit { NeverReplace, Replace };

struct SpoolFileWriter {
  std::string targetPath;  // the path the file is to have (DOS, or host for a batch file)
  FileReplacement file;
  std::string pending;  // bytes not yet handed to the file
  bool committed = false;
  bool taken = false;  // the commit found the target name in use
};

// Creates the temporary file for targetPath. False (errno set) when it cannot
// be created, for example because the directory is missing.
bool BeginSpoolFile(SpoolFileWriter& writer, const std::string& targetPath,
                    SpoolCommit commit = SpoolCommit::NeverReplace);
// Adds bytes; failures are remembered for the commit.
void AppendSpoolFile(SpoolFileWriter& writer, std::string_view bytes);
// Writes what is pending, syncs, closes and moves the file into place. False
// when any step failed, or (writer.taken set, errno EEXIST) when the target
// name is in use and the file was begun with NeverReplace; the temporary
// file is then gone and the target is untouched.
bool CommitSpoolFile(SpoolFileWriter& writer);
// Writes the whole file targetPath of `bytes` with one writer: begun,
// appended and committed. False when any step failed, as CommitSpoolFile;
// `taken`, when given, tells whether the name was in use.
bool WriteSpoolFile(const std::string& targetPath, std::string_view bytes,
                    SpoolCommit commit = SpoolCommit::NeverReplace, bool* taken = nullptr);
// Syncs the directory of a spool file just moved into place, so the new
// name survives a crash; a failure is reported with ErrorNotice (the file
// itself is in place) and gives false.
bool SyncSpoolDirectoryOf(const std::string& path);
// Prefix of the temporary names; readers of the spool skip such names.
constexpr const char* kSpoolTempPrefix = kReplaceTemporaryPrefix;
// Drops the file being written (the target is untouched).
void AbandonSpoolFile(SpoolFileWriter& writer);

struct SpoolPlace;
// Looks up (and makes when missing) the "C" and "D" directories of a
// system, once for many files. False when the system name is refused or a
// directory cannot be mapped onto the host.
bool FindSpoolPlace(const std::string& system, SpoolPlace& place);
// Begins the file `name` in hostDir, one of the place's kind directories,
// with its temporary file in the place's system directory: written, it is
// moved into place without a sync of its own (the caller syncs the whole
// batch before anything relies on it) and never over a file that stands at
// its name. The killed writers' leftovers are removed at the place's first
// file. False (errno set) when it cannot be created.
bool BeginBatchSpoolFile(SpoolFileWriter& writer, SpoolPlace& place, const std::string& hostDir,
                         const std::string& name);
