#pragma once

#include <functional>

namespace framework {

class FolderItem;

using FileLauncher = std::function<int(const FolderItem& file)>;

// Starts the program that file holds, detached from this one: in a session of its own, with no
// arguments, this program's environment and no open file but the standard three. The file is
// first made executable by its owner alone; a link or anything but a plain file is not started.
// Answers 0 once the program runs, otherwise the system's error number (ENOEXEC for a file that
// is no program, EACCES for a folder that forbids running it, ...). Every start of a downloaded
// file goes through here, so that tests can record it instead.
int launchFile(const FolderItem& file);

// An empty launcher restores the system's.
void setFileLauncher(FileLauncher launcher);

} // namespace framework
