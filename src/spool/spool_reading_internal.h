// Paths of the spool tree shared by the files that read and rewrite it.
#pragma once
#include <string>

// {Spool}\{system}: the system's own spool directory.
std::string SystemSpoolDirectory(const std::string& system);
// {Spool}\{system}\C\{fileName}.
std::string CommandFilePath(const std::string& system, const std::string& fileName);
// A name that may be a command file of a C directory: no directory part, not
// a writer's temporary file.
bool IsCommandFileName(const std::string& name);
