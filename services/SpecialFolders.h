#pragma once

namespace framework {
class FolderItem;
}

namespace commonWE {

// Finds the standard folders once at start-up and stores them in the Session globals, creating
// the maker's folder and its two subfolders when they are missing; then reports each folder
// that is missing or cannot be read.
void doSpecialFolders();

// Deletes a file, or a folder with everything in it. A symbolic link is deleted itself and never
// followed, wherever it is met, the given item included. Nil or a missing item does nothing.
void doDeleteFolder(const framework::FolderItem* item);

} // namespace commonWE
