// Reading the fields of a request line of a command file.
#pragma once
#include <string>
#include <vector>

// The fields of a request line, separated by blanks (runs of blanks count as
// one separator; leading blanks are skipped).
std::vector<std::string> RequestFields(const std::string& line);

// Whether a field is a spool name: a letter, then '.', then more.
bool IsSpoolName(const std::string& field);

// The text with the blanks at both ends cut.
std::string TrimBlanks(const std::string& text);

// Whether a field may stand in a request line: not empty, no blank and no
// control character (which would split the field or break the line).
// Reports a refusal with a notice naming the field.
bool CheckRequestField(const std::string& field);
