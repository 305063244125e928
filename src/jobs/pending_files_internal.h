// What the listing and the deletion of pending jobs share: which files of a
// system's D directory its command files name.
#pragma once
#include <string>
#include <unordered_set>
#include <vector>

// Adds to named the DOS names, in lower case, of the files of a system's D
// directory that the send lines of one command file name, in their source
// or temporary-name field, by a spool name that hashes to them.
void AddNamedDataFiles(const std::vector<std::string>& lines,
                       std::unordered_set<std::string>& named);

// The same for every command file of the system, read now. False when the
// system's C directory or one of its command files cannot be read: then
// nobody can tell which data files are named, and none counts as unnamed.
bool NamedDataFiles(const std::string& system, std::unordered_set<std::string>& named);

// Whether the system's C directory, when it is there, can be listed (an
// empty listing of one that cannot is no proof that no job is waiting).
bool CommandDirectoryReadable(const std::string& system);

// The DOS path of a file of a system's D directory, by its DOS name.
std::string DataFileDosPath(const std::string& system, const std::string& name);

// A DOS name in lower case, as the named set holds it.
std::string LowerName(const std::string& name);
