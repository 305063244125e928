// Outgoing mail and the UUCP spool: what this folder offers the others.
//
//   address resolution  ResolveRecipients (the remote recipients per system
//                       come back as a value), ExpandAliases, LookupAlias,
//                       ReadMailList, RouteHost, FindSystem, RouteDomain,
//                       SystemSettings, RewriteAddress
//   spool tree          SpoolPath, SpoolHash, SpoolName, SpoolFileName,
//                       SpoolFileLocation, IsValidSystemName,
//                       SystemKindDirectory
//   reading the tree    ListCommandFiles, ListDataFiles, ReadCommandFile,
//                       RewriteCommandFile, DeleteCommandFile,
//                       RequestDataFile, SpoolNamesOfSendLines,
//                       SpoolFileNamedByOtherJob,
//                       DeleteSpoolDataFile
//   job counter         NextSequenceNumber, DrawSequenceNumber,
//                       TakeSequenceNumber, TakeSequenceNumbers
//   mail jobs           MessageFiles, QueueMailJob, MailJobBatch,
//                       AddMailJobs, CommitMailJobs, RmailRecipients,
//                       SplitRecipientList
//   transfer requests   WriteSendRequests, WriteReceiveRequests,
//                       WritePollRequest, WriteRemoteExecutionJob and the
//                       line formatters they use
//
// Everything the communications engine reads is written so that it never
// sees half a job: each spool file is written under a temporary name in its
// system's directory and moved to its hashed name, and the command file of a
// job comes last, once the job's other files are synced to disk. Recipients and system names are
// outside input: an address that would reach the remote rmail as anything but one plain argument,
// and a system name that could lead a path out of the spool tree, are refused with a notice.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Program exit after an unrecoverable spool or routing failure.

// A few failures end the program with exit status 1: the sequence file
// that cannot be read or written while a number is drawn for a header or a
// transfer request, and, in the send path, a job file that cannot be
// written or a broken domain file. The mail-job writer and the resolution
// only report those and return them; the send path keeps the message and
// then ends the program through EndProgramAfterFailure. The shell installs
// its normal exit path here; the default calls std::exit. When the
// installed function returns (tests do that), the operation that called it
// backs out without writing anything more.
using SpoolExitFunction = void (*)(int status);
void SetSpoolExit(SpoolExitFunction exitFunction);
// Ends the program with status through the installed exit function.
void EndProgramAfterFailure(int status);

// ---------------------------------------------------------------------------
// Spool tree and spool names.

// The 12-character DOS name "hhhhhhhh.hh" of a spool name without its kind
// letter and dot. Letters count without regard to case; a character outside
// the hash alphabet adds kSpoolHashForeign.
constexpr unsigned kSpoolHashForeign = 53;
std::string SpoolHash(const std::string& text);

// The DOS path of a spool file: {Spool}\{system}\{kind letter}\{hash}. The
// name must begin with "C.", "D." or "X." (either case); a name ending in a
// capital letter is hashed with "U" appended. Creates the directory when it
// is missing. Returns "" (and creates nothing) for another name or for a
// system name that IsValidSystemName refuses.
std::string SpoolPath(const std::string& spoolName, const std::string& system);

// Whether a system name may stand in a spool path and in the fields of a
// spool file: letters, digits, '-', '_' and '.', beginning with a letter or
// digit, and no DOS device name. Everything else (separators, "..", blanks, control characters)
// could lead a path out of the spool tree or break a line of a job file.
bool IsValidSystemName(const std::string& system);

// The hashed DOS name SpoolPath gives a spool name (with the "U" of a name
// ending in a capital), or "" for a name without a kind letter and dot.
std::string SpoolFileName(const std::string& spoolName);
// The path SpoolPath gives, without making any directory; "" when SpoolPath
// would refuse the name or the system.
std::string SpoolFileLocation(const std::string& spoolName, const std::string& system);

// "K.{system}{number}" with the number printed as a signed 16-bit decimal of
// at least four digits: 7 gives 0007, 40000 gives -25536.
std::string SpoolName(char kind, const std::string& system, uint16_t number);

// ---------------------------------------------------------------------------
// The job counter.

// The next job number from the sequence file (two bytes, little-endian, the
// last number issued), under an fcntl lock so that two programs drawing at
// the same moment never get the same number. 65535 is followed by 0. When the
// file cannot be opened: ErrorNotice "Can not open sequence file\n" and exit
// status 1; when it cannot be rewritten, "Can not write sequence file\n" and
// exit status 1.
uint16_t NextSequenceNumber();
// The same, telling whether a number was issued (false only when the exit
// function returned after the failure).
bool DrawSequenceNumber(uint16_t& number);
// The same without ending the program: after the notice, false. The mail-job
// writer uses it, so that the send path can keep the message first.
bool TakeSequenceNumber(uint16_t& number);
// The same for `count` numbers at once, under one lock: first, first + 1,
// ... (65535 followed by 0), as `count` calls in a row would give them.
bool TakeSequenceNumbers(uint16_t count, uint16_t& first);
// Flushes the sequence file to disk. The job writers call it before a job's
// command file appears, so that no job on disk can carry a number the
// counter could issue again after a power failure.
// A failure is reported; false then.
bool SyncSequenceFile();

// ---------------------------------------------------------------------------
// Mail jobs.

// Longest recipient list one job carries before it is split.
constexpr size_t kMaxJobRecipients = 80;

// Cuts the part for one job off the front of a blank-separated recipient
// list: a list longer than 80 characters is cut at its first blank from index
// 80 on, or when there is none at its first comma from there; the character
// at the cut is dropped and the rest stays in list for the next job.
std::string SplitRecipientList(std::string& list);

// The two files a message is sent from, by name, so that they can never
// change places unnoticed.
struct MessageFiles {
  std::string header;  // the header file: the "From " line and the header lines
  std::string body;    // the message file: the text
};

// One destination system and the recipients queued for it, separated by
// single blanks, in the order they were added.
struct SystemQueueEntry {
  std::string system;
  std::string recipients;
};

enum class MailJobResult {
  Queued,  // every part of the list has its job
  Failed,  // reported; the parts not yet written get no job
  Fatal,   // reported; the program must end with status 1 (the caller ends it)
};

// Writes mail jobs for one destination system: for each part of the list
// (SplitRecipientList) a data file (header file, "Bcc: " line when bcc is
// set, empty line, body file), an execute file for rmail and last the
// command file, each under its hashed name in {Spool}\{system}. Recipients
// that are not safe for the remote rmail command line are refused with a
// notice and left out. Sets gState.spoolWork for every job written. Failures
// are reported on the spot: a refused system name, or a header or body file
// that cannot be read, is Failed; the sequence file or a job file that
// cannot be written is Fatal. A job that fails leaves none of its files.
// The same as AddMailJobs and CommitMailJobs on a batch of its own.
MailJobResult QueueMailJob(const MessageFiles& files, const SystemQueueEntry& job, bool bcc);

// Mail jobs of one send written together, so that the files of many jobs
// cost one flush to disk instead of one each: AddMailJobs writes the data
// and execute files of each system's jobs into place, CommitMailJobs makes
// them all durable at once (one sync per file system), then writes every
// command file and makes those durable. The command file of a job still
// appears only once its data and execute files are complete and on disk,
// so the engine never finds half a job. Each system's spool directories
// are looked up (and made) once per batch.

// Where one system's spool files lie, looked up once for a batch: the DOS
// directories its files are named by in notices, and their host paths.
struct SpoolPlace {
  std::string system;
  std::string dosSystemDir, dosCommandDir, dosDataDir;
  std::string hostSystemDir, hostCommandDir, hostDataDir;
  bool staleRemoved = false;  // the temporary files killed writers left there are gone
};

// A job whose data and execute files are in place and whose command file is
// still to be written.
struct PendingMailJob {
  size_t place = 0;        // index into MailJobBatch::places
  std::string recipients;  // the part of the system's list this job carries
  // What its data file is made of, kept to write it again under fresh
  // numbers should the name of its command file be taken.
  std::string header;  // the system's header, read as text
  std::shared_ptr<const std::string> body;
  bool bcc = false;
  std::string dataFile, execFile, commandFile;  // host paths
  std::string commandName;                      // DOS path of the command file, for notices
  std::string commandText;
  MailJobResult result = MailJobResult::Failed;  // Queued once its command file is written
};

struct MailJobBatch {
  std::vector<SpoolPlace> places;
  std::vector<PendingMailJob> jobs;
  size_t committed = 0;  // jobs that CommitMailJobs has handled
  std::string bodyFile;  // the body read last, as text
  std::shared_ptr<const std::string> body;
  // Called when a job's data and execute files are written (the send counts
  // its recipients as handled, for the progress it shows).
  std::function<void(const PendingMailJob& job)> jobWritten;
  // Called about every 50 ms while CommitMailJobs waits for a sync (which
  // runs on a thread of its own then), and after each command file: the
  // send keeps its wait box moving through a slow flush.
  std::function<void()> waiting;
};

// Writes the data and execute files of every part of one system's list into
// the batch, as QueueMailJob writes them. Failed (a refused system name, a
// header or body file that cannot be read) and Fatal (the sequence file, or
// a data or execute file that cannot be written: the failed job's files are
// removed) after their notice; the parts after a failure get no job. Jobs
// added before a failure stay in the batch for CommitMailJobs.
MailJobResult AddMailJobs(MailJobBatch& batch, const MessageFiles& files,
                          const SystemQueueEntry& job, bool bcc);

// Makes the files of the batch's jobs durable, writes their command files in
// order and makes those durable; sets each job's result (Queued, or Fatal
// after a notice, its data and execute files removed) and gState.spoolWork
// when one was queued. When the files cannot be synced ("Cannot sync the
// spool directory of"), no command file is written; when a command file
// cannot be written ("Can't open Call file: %s\n"), neither it nor any
// after it. A failed sync of the command files is said; they stay queued.
void CommitMailJobs(MailJobBatch& batch);

// The text that follows "C rmail " for one part of a recipient list: each
// token (split at blanks, commas, tabs) as it is when Mailflags bit 0 is set,
// user@host as "host!user " when it is clear; then every recipient beginning
// with "{dest}!" (any case) loses that prefix once.
std::string RmailRecipients(const std::string& part, const std::string& dest);

// Whether an address may go on the remote "C rmail" line as one argument: no
// shell metacharacter (; & | < > ` $ ( ) ' " \ * ? [ # ~ ^), no blank or control
// character, not empty and not beginning with '-'.
bool IsSafeRmailAddress(const std::string& address);

// ---------------------------------------------------------------------------
// Transfer requests (file send, file receive, poll, remote execution).

constexpr int kMaxSendLinesPerFile = 20;

// "S {file} {remoteDir} {user} - D.0 0666 {user}": the local file as given
// (the engine opens it by that name, so its case is kept) with '\' turned
// into '/', the remote directory as typed. With a line feed.
std::string FormatSendLine(const std::string& localFile, const std::string& remoteDir,
                           const std::string& user);

// Writes one command file per 20 files, each with a number of its own. A
// command file that cannot be written: ErrorNotice "Can't open Call file:
// %s\n" with its path, and nothing more is written. A file name that would
// break a line of the command file (blank or control character) is refused
// with a notice and left out. True when every file was queued.
bool WriteSendRequests(const std::string& system, const std::string& remoteDir,
                       const std::vector<std::string>& files);

struct ReceiveRequest {
  std::string remoteFile;   // the file on the remote system
  std::string localTarget;  // the local file that is to receive it
};

// "R {remote} {target} {user} -   {target} 666 {user}" with '\' turned into
// '/'. With a line feed.
std::string FormatReceiveLine(const ReceiveRequest& request, const std::string& user);

// Writes all requests into one command file. When it cannot be written:
// ErrorNotice "\nCan't open outgoing." and false.
bool WriteReceiveRequests(const std::string& system, const std::vector<ReceiveRequest>& requests);

// Writes {Spool}\{system}\C\C.0, replacing an earlier one, with the poll line
// and a CR LF. The directory is not created. When the file cannot be written:
// ErrorNotice "Can't create poll file" and false.
bool WritePollRequest(const std::string& system);

enum class RemoteFileRole {
  StandardInput,  // "I" and "F" lines, a send line in the command file
  Input,          // "F" line, a send line in the command file
  Output,         // "O" line with the system that is to receive it
};

struct RemoteFile {
  RemoteFileRole role = RemoteFileRole::Input;
  std::string path;          // the resolved local path
  std::string outputSystem;  // for an output file
};

// A remote-execution job with its arguments already resolved: the files in
// argument order, the command word with its options (each followed by one
// blank) and the remaining arguments.
struct RemoteExecutionJob {
  std::vector<RemoteFile> files;
  std::string commandPart;
  std::string argumentPart;
};

// The execute file D.{sys}{num} of a remote execution, line by line.
std::string FormatRemoteExecuteFile(const RemoteExecutionJob& job, const std::string& user,
                                    const std::string& site);

// Writes the execute file D.{system}{number} and then the command file
// C.{system}{number} (a send line per input file, then the send line of the
// execute file). When a name of the job is taken, the job gets a fresh
// number from the sequence file: a waiting job is never replaced. Nothing is
// queued when either cannot be written: ErrorNotice "\nCan't open outgoing D.
// File." or "\nCan't open outgoing C. File.".
bool WriteRemoteExecutionJob(const std::string& system, uint16_t number,
                             const RemoteExecutionJob& job);

// ---------------------------------------------------------------------------
// Reading the spool tree: what the pending-job browser lists, rewrites and
// deletes. The writers' temporary files (names beginning ".~") are never
// taken for jobs.

// A command file waiting in {Spool}\{system}\C.
struct CommandFileInfo {
  std::string name;     // its DOS file name as the directory gives it
  long long size = 0;   // bytes
  long long mtime = 0;  // seconds since the epoch
};

// The command files of a system in directory order (sorted by name);
// directories and temporary files left out. Empty when the system has no C
// directory or the name could not stand in a spool path.
std::vector<CommandFileInfo> ListCommandFiles(const std::string& system);

// The files of a system's D directory (data and execute files) by their DOS
// names, with their sizes, for the sizes of the jobs that name them.
std::vector<CommandFileInfo> ListDataFiles(const std::string& system);

// The DOS path of a system's C or D directory (kind 'C' or 'D'); "" when
// the name could not stand in a spool path.
std::string SystemKindDirectory(const std::string& system, char kind);

// The lines of a command file, read as text (CR LF counts as LF), each
// without its line end. A line is kept whole whatever its length, so that a
// rewrite can never split one request into two. False when it cannot be
// opened.
bool ReadCommandFile(const std::string& system, const std::string& fileName,
                     std::vector<std::string>& lines);

enum class CommandFileRewrite {
  Written,  // the file now holds the lines (with no lines: it is deleted)
  Gone,     // the file was no longer there (the engine finished the job); nothing written
  Changed,  // the file no longer holds the lines listed; nothing written
  Failed,   // the old file is untouched
};

// Replaces a command file with the given lines, each ending in CR LF, or
// deletes it when no line is left; but only while the file still holds
// exactly the lines `listed` (those the caller read and showed): it is read
// again at this moment, and a file that another session or the engine
// changed since is left as it is (Changed). The new text goes to a
// temporary file in the system's own spool directory (outside C, where no
// reader looks for jobs), keeps the old file's time, is synced and then
// exchanged with the old file in one step, so the file is always either the
// old or the new text. A file that is gone is not made again.
CommandFileRewrite RewriteCommandFile(const std::string& system, const std::string& fileName,
                                      const std::vector<std::string>& listed,
                                      const std::vector<std::string>& lines);

// Deletes a command file of a system. False when it could not be deleted.
bool DeleteCommandFile(const std::string& system, const std::string& fileName);

// The spool data file that deleting a send line may take with it: the file
// the line's temporary-name field (its sixth field) names, provided that
// field is a name the mailer's own writers make for this system, D.{sys}{n}
// or X.{sys}{n} with a job number n as they print it, and the line's source
// field is the local file of that job (D.{Site}{n} of a mail job, or the
// field itself for the execute file of a remote execution). Its spool name,
// or "" for any other line: a file sent from where it lies ("D.0"), a line
// written by hand, a source that merely looks like a spool name.
std::string RequestDataFile(const std::string& line, const std::string& system);

// The spool names by which a command file's lines name spool files: the
// source and temporary-name fields of its send lines that are spool names
// ("D.nordhub0037", a letter and '.' first), in line order.
std::vector<std::string> SpoolNamesOfSendLines(const std::vector<std::string>& lines);

// Whether a command file of the system other than fileName names, in the
// source or temporary-name field of a send line (SpoolNamesOfSendLines), a file with the same place
// in the spool tree (the same hashed name) as spoolName: such a file is not
// one job's to delete.
bool SpoolFileNamedByOtherJob(const std::string& system, const std::string& fileName,
                              const std::string& spoolName);

// Deletes the data or execute file a request line names by its spool name
// ("D.{sys}{num}", or "X." for an execute file) at the path SpoolPath gives
// it for the system of the command file. Names of other kinds (a command
// file) are not deleted. False when nothing was deleted.
bool DeleteSpoolDataFile(const std::string& spoolName, const std::string& system);

// ---------------------------------------------------------------------------
// Address resolution.

// Local delivery, which the send path provides: called at once, in list
// order, with the address of each local recipient.
using LocalDelivery = std::function<void(const std::string& address)>;

// What the resolution of one list leaves for the send path.
struct ResolvedRecipients {
  // The remote recipients per destination system, in the order the systems
  // were first met, routed and rewritten for their system.
  std::vector<SystemQueueEntry> systems;
  // Elements dropped after their notice (no route, refused name or address);
  // a line of a mail list as "line N of mail list NAME", never its text.
  std::vector<std::string> refused;
  // The domain file has a line of blanks only ("Error in domain file!"
  // shown): resolution stopped there, the elements from that one on are in
  // unresolved, and the program must end with status 1.
  bool domainFileBroken = false;
  std::vector<std::string> unresolved;
};

// While one lasts, the alias, systems, domain and per-system settings files
// are each looked at (path mapped, identity and time compared) at most
// once: the thousand lookups of a send's lists see the files as they were
// when it began, without a walk of their paths for every recipient.
// Resolution holds one for each list; a send holds one for all of its
// lists. Rounds may nest; the outermost one counts.
struct RoutingFilesRound {
  RoutingFilesRound();
  ~RoutingFilesRound();
  RoutingFilesRound(const RoutingFilesRound&) = delete;
  RoutingFilesRound& operator=(const RoutingFilesRound&) = delete;
};

// Resolves one recipient list (addresses separated by commas): expands
// aliases and mail lists, hands local recipients to deliver at once and
// returns the remote ones per system. Every failure is a notice; the element
// concerned is dropped and the next one follows (after a broken domain file,
// none follows).
ResolvedRecipients ResolveRecipients(const std::string& list, const LocalDelivery& deliver);

// The expanded-recipient buffer: one list after expansion, addresses
// separated by commas. Its size limit AliasBufLen is read when it is first
// used after the start or after ReleaseExpandedRecipients.
const std::string& ExpandedRecipients();
// The lines of mail lists the last expansion left out because the buffer
// was full, each as "lines N to M of mail list NAME" (or "line N ...").
const std::vector<std::string>& SkippedMailListLines();
// Forgets the buffer and its size (at shutdown; tests use it to re-read
// AliasBufLen).
void ReleaseExpandedRecipients();

// Fills the expanded-recipient buffer from a list: each element looked up in
// the alias file, an element naming a file (':', '\' or '/') read as a mail
// list. A list named by the system alias file is read as it stands; any
// other (typed by the user) only when CheckOwnFilePath allows it: a refused
// list is reported there and adds nothing.
void ExpandAliases(const std::string& list);

// Where an element of the expanded-recipient buffer came from: line `line`
// (from 1) of the mail list the user knows as `list` (the path typed, or the
// alias that names it), or, with line 0, the list itself or an alias.
struct RecipientSource {
  std::string list;
  int line = 0;
};
// The source of the element that begins at offset in ExpandedRecipients().
RecipientSource ExpandedSourceAt(size_t offset);
// How a notice names an element: "`text'" for one the user typed (control
// characters shown as ^X), "line N of mail list NAME" for a list line, whose
// text the user may not be allowed to read.
std::string ShownRecipient(const std::string& element, const RecipientSource& source);

// What one element of a recipient list is, decided the same way for the
// header dialog's check and for the send.
enum class RecipientForm {
  Empty,
  Local,     // a bare name, or user@Domain (Domain exactly): `user` is the name
  Remote,    // user@host or system!user with both parts
  MailList,  // names a file (':', '\' or '/')
  Broken,    // a remote form with a part missing, a blank inside or a character
             // IsSafeRmailAddress refuses: `problem` says which
};
struct RecipientShape {
  RecipientForm form = RecipientForm::Empty;
  std::string user;
  std::string problem;  // the second line of the refusal
};
// The shape of one element (blanks around it do not count).
RecipientShape ShapeOfRecipient(const std::string& element);
// Whether an element names a mail-list file.
bool IsMailListElement(const std::string& element);
// The refusal of a Broken element: "Address refused: %s\n%s" with the
// element as the caller shows it (ShownRecipient) and the shape's problem.
std::string RefusedAddressText(const std::string& shown, const RecipientShape& shape);

// Whether the system alias file names this mail list as its expansion (the
// list is then open to everyone, by that alias); alias receives the name.
bool IsSystemMailList(const std::string& list, std::string* alias = nullptr);
// May the user send to this mail list? A list of the system alias file is
// open to everyone; any other must be a file of the user's own
// (CheckOwnFilePath, whose notice names it when it is not).
bool MayUseMailList(const std::string& list);
// The name of a mail list for the user: the system alias of the list, else
// the file's name without its extension.
std::string MailListName(const std::string& list);
// How a header names a mail list it sends to: a group without addresses,
// "name: ;", so that neither the list's path nor its members go out. The
// name is the system alias of the list, else the file's name without its
// extension.
std::string MailListGroup(const std::string& list);

// Replaces name by its expansion when the system alias file has it (names
// compared without regard to case); otherwise leaves it. When the file cannot
// be opened: ErrorNotice "Alias File: %s\nNot Found".
void LookupAlias(std::string& name);

// Appends the addresses of a mail-list file (one per line, each looked up as
// an alias) to the buffer, each followed by a comma and remembered as a line
// of the list listName. A missing file adds nothing. When the buffer would
// grow past AliasBufLen: ErrorNotice "Mail list addresses exceed %d bytes"
// and the rest of the file is skipped. The caller has checked that the list
// may be read.
void ReadMailList(const std::string& fileName, const std::string& listName);

enum class HostRoute {
  Routed,
  NotRouted,
  DomainFileBroken,  // ErrorNotice "Error in domain file!": the program must end (status 1)
};

// The neighbour system that carries mail for host: the host itself when the
// systems file lists it, else what the domain file routes it to (".UUCP"
// appended to a host without a dot). NotRouted after ErrorNotice "System:
// `%s'\nnot found in routing\nNo connection to domain"; a non-empty shownAs
// stands in the notice in place of "`%s'" (a mail-list line, whose text is
// not shown).
HostRoute RouteHost(const std::string& host, std::string& system, const std::string& shownAs = "");

// Whether the systems file lists the name (without regard to case). When it
// cannot be opened: ErrorNotice "Can't open system file!" and false.
bool FindSystem(const std::string& name);

// The system the domain file routes name to, in passes over shorter tails of
// the name, with the "*" line as the default; only a system FindSystem
// accepts counts. A line of blanks only: ErrorNotice "Error in domain file!"
// and DomainFileBroken.
HostRoute RouteDomain(const std::string& name, std::string& system);

// The per-system settings file {KovalaPath}\{system}.cf.
struct SystemSettingsResult {
  std::string rewriteRule;  // "K=format": key character, '=', format
  std::string stripText;    // removed once from a rewritten address
  bool rfc = false;         // From: line in the site!user form
};
SystemSettingsResult SystemSettings(const std::string& system);

// The address rewritten by a rule "K=format": split at the first key
// character into left and right parts, the format's first two placeholders
// ("%0" the left part, '%' and any other character the right part) filled in,
// then the first occurrence of strip (any case) removed. An address without
// the key character is returned as it is.
std::string RewriteAddress(const std::string& address, const std::string& rule,
                           const std::string& strip);
