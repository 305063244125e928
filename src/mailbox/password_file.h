// The installation's password file, as far as the mailer reads it: one
// account per line, fields separated by every '|' (login name, password,
// user number, group number, full name, home directory, login program).
#pragma once
#include <functional>
#include <string>
#include <vector>

// Only the first 127 characters of a line are read; the rest of a longer
// line is skipped, so that it can never pass for an account of its own.
constexpr size_t kPasswordLinePiece = 127;

// The fields of one line, split at every '|' (two '|' in a row enclose an
// empty field); the line end is not part of the last field.
std::vector<std::string> SplitPasswordFields(const std::string& line);

// Calls visit with the fields of each line whose first field is not empty,
// until visit returns false. False (errno set) when the file cannot be opened.
bool ForEachPasswordLine(const std::function<bool(const std::vector<std::string>&)>& visit);

enum class LoginCheck { Accepted, Rejected, NoPasswordFile };
// The login check: the first line whose first field equals name exactly
// (case counts) and, unless noPassword, whose second field equals password
// exactly. Reports "Cannot open Password File" itself; the caller sounds the
// bell and reports "Invalid Login" for Rejected.
LoginCheck CheckLogin(const std::string& name, const std::string& password, bool noPassword);

// True when some line has name as its first field, compared without regard
// to case. ErrorNotice "Cannot open Password File" and false without a file.
bool IsLocalUser(const std::string& name);

// The sixth field (home directory) of the last line of the current user;
// empty when the user or the field is missing. ErrorNotice "Cannot open
// Password File" and empty without a file.
std::string HomeDirectory();
