// Local paths of file requests, as the dialogs of this folder use them.
#pragma once
#include <string>

#include "jobs/jobs.h"

// A path with a drive or beginning at the root: one the user typed in full.
bool IsFullPath(const std::string& path);

// ResolveLocalPath, also giving the directory the name was resolved against
// ("" for a full path), for CheckRequestPath.
LocalPathResult ResolveLocalPathIn(const std::string& name, std::string& path, std::string& base);

// The title of the receive directory's questions.
constexpr const char* kReceiveTitle = "Receive Directory";

// The receive directory's question before a request may write over the
// existing file `path`; true to go on.
bool AskOverwrite(const std::string& path);
