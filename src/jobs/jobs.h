// UUCP job management: what this folder offers the others.
//
//   commands            RegisterJobCommands (Mail > Status, the Xfer items,
//                       the pending-job window's Delete)
//   neighbour systems   NeighbourList
//   pending jobs        ListPendingJobs, DeleteSelectedEntry,
//                       RefreshPendingJobs, the PendingJobList
//   transfer requests   AddReceiveRequest, WriteExecuteJob, ResolveLocalPath,
//                       CheckRequestPath, HomeDirectory (mailbox)
//
// The browser learns what is waiting only from the command files of the
// spool tree; the request dialogs check what they can and hand the lines to
// the spool writers. Local paths of file requests are outside input for the
// engine, which reads and writes them with its own rights: a path resolved
// against the public directory, the user's home or the current directory
// never leaves it, and no path reaches the installation's own files.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

#include "spool/spool.h"

// Binds the commands of this folder and the handlers of its dialogs.
void RegisterJobCommands();

// ---------------------------------------------------------------------------
// Neighbour systems.

// The neighbour systems in the order of the systems file: the first field of
// every line that is not a comment and holds more than its line feed, the
// local Site and names that could not stand in a spool path left out. False
// when the systems file cannot be opened (nothing is reported here).
bool NeighbourList(std::vector<std::string>& systems);
// The same, reporting a missing systems file with the two notices the
// transfer dialogs and the browser show.
bool NeighbourListOrReport(std::vector<std::string>& systems);

// ---------------------------------------------------------------------------
// The pending-job browser's lines.

// UnnamedFile: a data or execute file of a system's D directory that no
// command file names, left by a job whose writer was killed before its
// command file was written (or kept by a No when its job was deleted). The
// engine never sends it; Delete removes it.
enum class BrowserLineKind { System, CommandFile, Request, UnnamedFile };

struct BrowserLine {
  BrowserLineKind kind = BrowserLineKind::System;
  std::string text;               // what the row shows: a request line as the file holds it
  std::string system;             // the system the line belongs to
  std::string file;               // the command file (its DOS name) of a file or request line;
                                  // the data file's DOS name of an unnamed file
  long long size = 0, mtime = 0;  // an unnamed file as it was listed
};

// A data file no command file names is shown once it has not changed for
// this long: the writers write a job's command file right after its data
// and execute files, so a younger one may belong to a job being written
// at this moment.
constexpr long long kUnnamedFileMinAge = 10 * 60;

struct PendingJobList {
  std::vector<BrowserLine> lines;  // in display order
};

// Columns the kinds of rows start in.
constexpr int kSystemColumn = 0;
constexpr int kCommandFileColumn = 2;
constexpr int kRequestColumn = 6;
int BrowserLineColumn(BrowserLineKind kind);

// One pass over the spool tree for the systems in order: "System:  %s" for a
// system with at least one command file or unnamed file, "C. File:  %s" for
// each command file (followed by the job's age at `now` and the total size
// of the files it sends), and every line of it; then "D. File:  %s" with
// its age and size for each file of the system's D directory that no
// command file names and that has not changed for kUnnamedFileMinAge. With
// show off only the count is kept. Returns the number of lines.
size_t ListPendingJobs(const std::vector<std::string>& neighbours, bool show, PendingJobList& list,
                       time_t now);

// The Delete command on the line at `selected`: asks its questions, then
// changes the one command file the line belongs to, and only while that
// file, read again at this moment, still holds the lines listed (when it
// changed since, nothing is deleted and a notice says so). A send line takes
// with it only the data file RequestDataFile names, when no other command
// file names it too. An unnamed file is deleted after its question while it
// is still the file listed and still no command file names it. True when
// the spool tree must be listed again (a file was changed, or found changed
// or gone); a "System:" line, a No or a refusal changes nothing.
bool DeleteSelectedEntry(PendingJobList& list, size_t selected);

// Lists the spool tree again after a deletion. Returns the number of lines
// now listed.
size_t RefreshPendingJobs(PendingJobList& list, const std::vector<std::string>& neighbours,
                          time_t now);

// "3m", "5h07m", "2d04h": how long a job has waited.
std::string FormatJobAge(long long seconds);

// ---------------------------------------------------------------------------
// Transfer requests.

// Where ResolveLocalPath found the name.
enum class LocalPathResult { Exists = 0, NoHome = 1, Missing = 2 };

// Resolves a name of a remote-execution command to a local path: a bare name
// in PubDir, "~\..." below PubDir, "~..." in the user's home directory, any
// other name as it stands. The path is normalised (upper case, '\').
LocalPathResult ResolveLocalPath(const std::string& name, std::string& path);

// Whether a local path of a file request may be queued. base is the
// directory the path was resolved against ("" for a full path the user
// typed): the canonical path (".." and symbolic links followed) must stay
// below it and name no device. No path may reach the configuration
// directory, the mail directory, the spool tree or another user's home.
// Reports a refusal with a notice naming the path.
bool CheckRequestPath(const std::string& path, const std::string& base);

// Checks and completes a receive request (the remote file and the local
// target as typed) and adds it to pending, or reports why not: the target
// "~" is the public directory, "~..." the user's home, a bare name one in
// the current directory, anything else needs a drive; a directory gets the
// remote file's name, a missing one may be made, an existing file is asked
// about.
bool AddReceiveRequest(const std::string& remote, const std::string& target,
                       std::vector<ReceiveRequest>& pending);
// "%s  -->  %s": a pending request as the dialog lists it.
std::string PendingTransferText(const ReceiveRequest& request);

enum class ExecuteResult { Written, Stopped, FileFailed, Empty };
// Splits the command text, resolves its redirection words and writes the
// execute file and the command file of a remote execution for system.
ExecuteResult WriteExecuteJob(const std::string& system, const std::string& command);
