// The installation's password file, as far as the mailer reads it: one
// account per line, fields separated by every '|' (login name, password,
// user number, group number, full name, home directory, login program).
#pragma once
#include <string>

#include "config/password_lines.h"

// CaseTwin: the name and its password matched, but another line holds a
// name that differs from it only in case. The mailbox, the settings section
// and the local-user test ignore case, so the two would share everything:
// such a login is refused.
enum class LoginCheck { Accepted, Rejected, NoPasswordFile, CaseTwin };
// The login check: the first line whose first field equals name exactly
// (case counts) and, unless noPassword, whose second field equals password
// exactly. Reports "Cannot open Password File" itself; the caller sounds the
// bell and reports "Invalid Login" for Rejected, and reports CaseTwin.
LoginCheck CheckLogin(const std::string& name, const std::string& password, bool noPassword);

// True when some line holds a name equal to name ignoring case but spelt
// otherwise.
bool HasCaseTwin(const std::string& name);

// True when some line has name as its first field, compared without regard
// to case. ErrorNotice "Cannot open Password File" and false without a file.
bool IsLocalUser(const std::string& name);

// The sixth field (home directory) of the last line of the current user;
// empty when the user or the field is missing. ErrorNotice "Cannot open
// Password File" and empty without a file.
std::string HomeDirectory();
