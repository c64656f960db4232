#pragma once

// Private to TextOutputStream: the temporary file that a save writes before it renames it over
// the file, and the files that killed saves left under names of their own.

#include <QByteArray>

#include <sys/types.h>

namespace framework {

struct SaveTemporary {
    QByteArray path;
    // Open for writing and locked (flock, exclusive) until the file is renamed or removed; -1
    // when the file could not be had.
    int descriptor = -1;
    // Why not, as the system's error number: EWOULDBLOCK while another save holds it.
    int errorNumber = 0;
};

// The temporary file at usualPath, made when missing and taken over when a killed save left it;
// while a folder holds that name, a new file of a name of its own beside it, usualPath + "-" + a
// random hexadecimal number. Never follows a link and never waits. Group and others get no
// permission beyond mode's, before anything is written.
SaveTemporary lockSaveTemporary(const QByteArray& usualPath, mode_t mode);

// Removes what killed saves left under names of their own beside usualPath: regular files of
// this user, of exactly that name form, that no save holds locked. Nothing else is followed,
// written or removed.
void removeSaveLeftovers(const QByteArray& usualPath);

} // namespace framework
