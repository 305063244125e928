// Making a rename last: the directory that holds a file is synced too.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Syncs the directory holding the file at dosPath (the root for a file in
// the root, the current directory for a bare name), so that a rename or a
// new name in it survives a crash. False (errno set) when the directory
// cannot be opened or synced; a path on a drive that does not exist is
// passed over (true). Callers say what a failure means for their file.
bool DosSyncDirectoryOf(const std::string& dosPath);

// Makes everything written to the file systems that hold the host
// directories durable at once (syncfs, one call per file system however
// many directories lie on it): the data of every file written there and
// every name made or removed. Many files written and then synced together
// cost one flush instead of one each. False (errno set) when a directory
// cannot be opened or a file system reports a failed write-back; the write
// fault switch fails it as it fails a directory sync, and after a sticky
// write fault has fired.
bool SyncFileSystemsOf(const std::vector<std::string>& hostDirs);
// The same, the sync made on a thread of its own while this one calls
// whileWaiting about every kSyncPollMs until it is done: a caller keeps its
// screen moving through a flush that may take seconds on a busy disk.
constexpr int kSyncPollMs = 50;
bool SyncFileSystemsOf(const std::vector<std::string>& hostDirs,
                       const std::function<void()>& whileWaiting);
