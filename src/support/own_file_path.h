// Keeping the users of one installation apart. Several people log in to the
// mailer, often under one Unix account, so the program itself must see to
// it that a user's own files (the read, second, out and saved files, the
// signature and its quote file, the alias file, mail lists, imports, WIP
// saves, transfer paths, a file a message is saved to) never lie where they
// would reach another user's files or the installation's own.
#pragma once
#include <string>

// The administrator's login name. The test compares exactly, as the login
// does: "Root" is not the administrator.
constexpr const char* kAdministratorName = "root";
bool IsAdministrator();  // the current user

// The host path a DOS path names, with every symlink on the way followed
// and "." and ".." applied; components that do not exist yet are taken as
// they stand (they are what a create would make). "" when the path names no
// host file: an unknown drive, a device, an ambiguous name.
std::string ResolvedHostPath(const std::string& dosPath);

// The same path written as an absolute DOS path, its drive letter in upper
// case: on the drive the path was given on while the resolved path still lies below that drive's
// root (so "K:\\pub\\a" stays on K:), else on C: (the host path with '\\'). "" as for
// ResolvedHostPath.
std::string ResolvedDosPath(const std::string& dosPath);

enum class OwnFilePlace {
  Allowed,
  Ambiguous,           // a component matches several names in other cases
  Unresolvable,        // a loop of symlinks
  ConfigDirectory,     // password, INI, alias, systems, domain, perms, sequence
  SpoolDirectory,      // the spool tree, with got_mail and kill_not
  BinDirectory,        // the installation's programs (Install runs sysinst.exe there)
  MailDirectory,       // another user's mailbox (or any other file there)
  OtherUsersHome,      // a folder under u_dir other than the user's own, or the
                       // home directory of another line of the password file
  OtherWorkDirectory,  // the private work directory of another running mailer
                       // (kovala-work.PID, or one kept as kovala-kept.*)
};

// Where a file of the current user's would lie, the path resolved as
// ResolvedHostPath does. Bare names placed in the u_dir folder itself are
// allowed; so are the user's own mailbox files in the mail directory (the
// name up to its first '.' is the user's name: the mailbox, its second
// file). The administrator may use the mail directory and other users'
// homes, never the configuration, spool or Bin directories nor another
// mailer's work directory. The public, mail and user directories kept
// inside the configuration directory follow their own rules, not its.
// Devices and paths on no drive are Allowed: they reach nobody's file.
OwnFilePlace PlaceOfOwnFile(const std::string& dosPath);

// The current user's own folder: the User name under u_dir.
std::string OwnFolder();
// Where a name the user typed for a file of their own lies: a bare name (no
// directory, no drive) is a file in the own folder, as File > Save takes
// one, never in whatever directory the mailer was started in; any other
// name as typed.
std::string InOwnFolder(const std::string& typed);

// May the current user's own file be at this path? Call it each time the
// file is about to be read or written (settings can change between the
// typing and the use, and links can appear). True when it may; otherwise
// ErrorNotice naming the path and the reason, and false: the caller then
// reads and writes nothing there.
bool CheckOwnFilePath(const std::string& dosPath);

// May the files a pattern matches be listed for the current user? The
// pattern is a DOS path whose last component may hold wildcards; a list of
// names shows what reading the directory would, so the directory (the
// current one for a pattern without one) must pass CheckOwnFilePath, whose
// notice names it. False: list nothing.
bool CheckOwnFileListing(const std::string& pattern);

// True when the path resolves into another user's home (as OtherUsersHome
// above), for any user, the administrator too; the caller decides who may.
bool LiesInOtherUsersHome(const std::string& dosPath);
