// The DOS and BIOS services of the installation on a POSIX host.
//
// Everything the mailer and logtrim do with files, directories, child
// programs, the speaker, the printer and the monochrome trace screen goes
// through these headers:
//   dos_path.h       DOS-style paths mapped onto the host file system
//   dos_file.h       opening files with DOS stream semantics, fault injection
//   replace_file.h   replacing a file whole, so a crash leaves the old or the new
//   file_kind.h      what lies at a path (plain file, directory, pipe, device)
//   dir_search.h     directory search with DOS wildcards
//   dir_tree.h       making a directory and the missing ones above it
//   dir_sync.h       syncing the directory that holds a file
//   mapped_memory.h  large buffers taken from the system page by page
//   file_lock.h      the advisory locks of Linux mail programs
//   child_process.h  starting child programs (name resolution, redirection)
//   core_dumps.h     no core files (they would hold pass phrases)
//   speaker.h        speaker tones and timer-tick waits
//   printer.h        printer status and print output
//   engine.h         whether the communications engine is running
//   mono_screen.h    the 25 x 80 monochrome trace screen
//   termination.h    SIGHUP and SIGTERM, and the shutdown callbacks they run
#pragma once
#include "platform/child_process.h"
#include "platform/core_dumps.h"
#include "platform/dir_search.h"
#include "platform/dir_sync.h"
#include "platform/dir_tree.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/engine.h"
#include "platform/file_kind.h"
#include "platform/file_lock.h"
#include "platform/mapped_memory.h"
#include "platform/mono_screen.h"
#include "platform/printer.h"
#include "platform/replace_file.h"
#include "platform/speaker.h"
#include "platform/termination.h"
