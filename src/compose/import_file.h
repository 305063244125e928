// Bringing a file into the text being composed (File > Import File).
#pragma once
#include <string>

#include "compose/editor.h"

// Completes a name to a full DOS path: the drive is the name's own or the
// current one (C:), the directory that drive's current one (the working
// directory on C:, the root elsewhere); a name that starts at a root keeps
// its directory.
std::string MakeFullPath(const std::string& name);
// True when one of the first 128 bytes is not a tab, line feed, carriage
// return, Ctrl-Z or a character from blank to '}' ('~' and DEL count as
// binary). A file that cannot be read is not binary.
bool IsBinaryFile(const std::string& name);
// The " Import a File" prompt and what follows it: a name with '*' picks a
// file from a list of the matching ones, the name is completed, and a
// binary file goes to the enclosure hook when `enclosures` allows it (the
// composition's editing window; nothing is inserted otherwise). Returns
// the file to insert (no name for nothing).
InsertedFile ImportFile(bool enclosures);
// A list of the files that match the pattern; "" when the user leaves it
// without a choice or nothing matches.
std::string ChooseFileFromPattern(const std::string& pattern);
