// Writing one spool file so that the communications engine never reads half
// of it: the bytes go to a temporary file in the target's own directory;
// CommitSpoolFile syncs that file to disk and only then renames it to the
// target name, so the target either does not exist or is complete. A writer
// that is dropped without a successful commit removes its temporary file.
#pragma once
#include <string>
#include <string_view>

#include "platform/dir_sync.h"
#include "platform/dos_file.h"

struct SpoolFileWriter {
  std::string targetPath;  // the DOS path the file is to have
  std::string hostTarget;  // the target on the host
  std::string tempPath;    // host path of the file while it is written
  FdHolder fd;
  std::string pending;  // bytes not yet handed to the file
  bool failed = false;  // a write failed; the commit will fail
  bool committed = false;

  SpoolFileWriter() = default;
  SpoolFileWriter(const SpoolFileWriter&) = delete;
  SpoolFileWriter& operator=(const SpoolFileWriter&) = delete;
  ~SpoolFileWriter();
};

// Creates the temporary file for targetPath. False (errno set) when it cannot
// be created, for example because the directory is missing.
bool BeginSpoolFile(SpoolFileWriter& writer, const std::string& targetPath);
// Adds bytes; failures are remembered for the commit.
void AppendSpoolFile(SpoolFileWriter& writer, std::string_view bytes);
// Writes what is pending, syncs, closes and renames the file into place.
// False when any step failed; the temporary file is then gone and the target
// is untouched.
bool CommitSpoolFile(SpoolFileWriter& writer);
// Writes the whole file targetPath of `bytes` with one writer: begun,
// appended and committed. False when any step failed, as CommitSpoolFile.
bool WriteSpoolFile(const std::string& targetPath, std::string_view bytes);
// Drops the file being written (the target is untouched).
void AbandonSpoolFile(SpoolFileWriter& writer);
