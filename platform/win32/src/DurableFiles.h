#pragma once

// Replacing a file so that a crash leaves either its old or its new content
// under its name, and clearing what interrupted replacements left behind. The
// registry store, MoveFileEx with MOVEFILE_WRITE_THROUGH and the copies share
// these steps.

#include <string>

namespace orvex::win32 {

// Moves a finished temporary onto the target name; without replace, an
// existing target is never overwritten, not even one that appears meanwhile.
// 0, or -1 with errno.
int RenameInto(const std::string& from, const std::string& to, bool replace);

// As RenameInto, made to survive a crash: the content of the open file `fd`
// (the file at `from`) reaches the disk before the rename, and the rename
// before the call returns (the folder is synced too). 0, or -1 with errno.
int RenameDurably(int fd, const std::string& from, const std::string& to, bool replace);

// Syncs the folder that holds the path, so that a name made or replaced in it
// survives a crash. 0, or -1 with errno.
int SyncParentFolder(const std::string& path);

// Whether the process of that id may be running (one that this process cannot
// signal counts as running).
bool ProcessMayBeRunning(long pid);

}  // namespace orvex::win32
