// The user's full name (the Name setting), as it stands beside the address
// in a From line: "bob@kovala.example   (Bob Lindqvist)".
#pragma once
#include <string>

// Characters a full name never keeps: with them a name could read as an
// address of its own ("Admin <root@kovala.example>"), and the reader would
// take that for the sender.
constexpr const char* kAddressMarks = "<>@\"";

// The text without the address marks.
std::string WithoutAddressMarks(const std::string& name);

// The logged-in user's Name setting (at most 127 characters), without the
// address marks; "" when none is set.
std::string UserFullName();
