// What lies at a path before anything reads or writes it. A file the user
// names may be something no read ever ends on: a named pipe, whose open
// waits for a writer for ever, or a device (/dev/zero gives bytes without
// end). Every command that takes a user's file name looks here first.
#pragma once
#include <string>

#include "platform/dos_file.h"

enum class FileKind {
  Missing,
  Plain,
  Directory,
  Pipe,
  Device,        // a device file, or a DOS device name (PRN, NUL, CON)
  Link,          // a symbolic link that leads to a plain file, or nowhere
  OtherKind,     // a socket and the like
  Inaccessible,  // cannot be looked at (errno says why)
};

// The kind of what the DOS path names, looked at without opening anything
// that could hold the program; a link that leads to anything but a plain
// file has the kind of what it leads to. A plain file is opened (without
// following a link, without waiting) and looked at again once open, since
// what was a plain file a moment ago may have been replaced by a FIFO; when
// `opened` is given it gets that descriptor (read-only) for a Plain file.
FileKind ExamineFileKind(const std::string& dosPath, FdHolder* opened = nullptr);

// What a refusal says of a kind that is not a plain file: "is a directory",
// "is a named pipe", "is a device", "is a symbolic link", "is not a plain
// file"; "" for Missing, Plain and Inaccessible.
const char* FileKindText(FileKind kind);
