#pragma once

#include "framework/Handle.h"

#include <QString>

#include <cstdint>

namespace framework {

// A reference to a file or folder by path; the item need not exist. A symbolic link is an
// alias: the tests and actions on an item never follow it, except where a member says so.
class FolderItem {
public:
    // The path is cleaned first: "link/" or "link/." would otherwise name what a link points
    // to instead of the link itself, and the link would be followed.
    explicit FolderItem(const QString& path);

    const QString& path() const { return m_path; }
    QString name() const;

    // True for a symbolic link too, even one that points nowhere.
    bool exists() const;
    // Follows a link: a link to a folder is a folder (and an alias).
    bool isDirectory() const;
    // Follows a link: a regular file, neither a folder nor a named pipe, device or socket.
    bool isFile() const;
    bool isAlias() const;
    // Follows a link: whether the program may read what the item leads to.
    bool isReadable() const;

    // Locked means the owner may not write the item. A link has no flag of its own: it is never
    // locked, and setting its flag changes nothing, so the item it points to stays untouched.
    bool isLocked() const;
    void setLocked(bool locked) const;

    // The byte length of a file; 0 for a missing item.
    std::uint64_t length() const;

    // The folder that holds the item; nil for the root.
    Handle<FolderItem> parent() const;
    // The item of that name inside this folder, also when it does not exist.
    FolderItem child(const QString& name) const;
    // The number of items in a folder, hidden ones and links included.
    int count() const;
    // The item at a position from 1 to count(), in name order, never resolving a link;
    // nil for any other position.
    Handle<FolderItem> item(int position) const;

    // Deletes a file or link (never what a link points to) or an empty folder.
    bool remove() const;
    bool createAsFolder() const;
    // Copies a file into folder under its own name; fails when that name is taken.
    bool copyFileTo(const FolderItem& folder) const;
    // Replaces target by a copy of this file. The copy is made in a temporary file beside target
    // and renamed over it, so a copy that fails leaves target as it was; a link at target is
    // replaced itself, never written through.
    bool copyFileOver(const FolderItem& target) const;

private:
    QString m_path;
};

} // namespace framework
