// The lines of the installation's password file: one account per line,
// fields separated by every '|' (login name, password, user number, group
// number, full name, home directory, login program). The file is written by
// the installation's own tools; the mailer only reads it.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Only the first 127 characters of a line are read; the rest of a longer
// line is skipped, so that it can never pass for an account of its own.
constexpr size_t kPasswordLinePiece = 127;

// 0-based field numbers.
constexpr size_t kPasswordNameField = 0;
constexpr size_t kPasswordHomeField = 5;

// The fields of one line, split at every '|' (two '|' in a row enclose an
// empty field); the line end is not part of the last field.
std::vector<std::string> SplitPasswordFields(const std::string& line);

// Calls visit with the fields of each line whose first field is not empty,
// until visit returns false. False (errno set) when the file cannot be opened.
bool ForEachPasswordLine(const std::function<bool(const std::vector<std::string>&)>& visit);
