/*
 * Finds the user's standard folders through QStandardPaths and the executable through
 * QCoreApplication, each as a FolderItem handle, or nil when there is none. Desktop and documents
 * fall back to the home folder. Application data is created when missing. A stored override can
 * replace the executable's path, and resources() builds on whichever path is in use.
 */
#include "framework/SpecialFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace framework {
namespace {

// Stays empty until setExecutablePath() sets it, and empty means the real path.
QString& executableOverride() {
    static QString s_path;
    return s_path;
}

// Nil for an empty path or for one that names no folder, so callers can try another.
Handle<FolderItem> existingFolder(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return nullptr;
    return makeHandle<FolderItem>(path);
}

Handle<FolderItem> userFolder(QStandardPaths::StandardLocation location) {
    Handle<FolderItem> folder = existingFolder(QStandardPaths::writableLocation(location));
    if (folder)
        return folder;
    return existingFolder(QDir::homePath());
}

// mkpath also makes every missing parent, and a failure gives nil.
Handle<FolderItem> madeFolder(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    const FolderItem folder(path);
    if (!folder.exists() && !QDir().mkpath(path))
        return nullptr;
    return makeHandle<FolderItem>(folder);
}

} // namespace

Handle<FolderItem> SpecialFolder::applicationData() {
    return madeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

Handle<FolderItem> SpecialFolder::desktop() {
    return userFolder(QStandardPaths::DesktopLocation);
}

Handle<FolderItem> SpecialFolder::documents() {
    return userFolder(QStandardPaths::DocumentsLocation);
}

Handle<FolderItem> SpecialFolder::trash() {
    // Whatever first moves something to the trash makes the folder; finding it makes nothing.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return nullptr;
    return makeHandle<FolderItem>(FolderItem(data).child(QStringLiteral("Trash")));
}

Handle<FolderItem> SpecialFolder::temporary() {
    // Qt answers the empty path when $TMPDIR names no folder; a relative one would be the
    // working folder. Neither is the system's temporary folder.
    const QString path = QDir::tempPath();
    if (!QDir::isAbsolutePath(path))
        return nullptr;
    return existingFolder(path);
}

Handle<FolderItem> SpecialFolder::executableFile() {
    const QString path = executableOverride().isEmpty() ? QCoreApplication::applicationFilePath()
                                                        : executableOverride();
    if (path.isEmpty())
        return nullptr;
    return makeHandle<FolderItem>(path);
}

void SpecialFolder::setExecutablePath(const QString& path) {
    executableOverride() = path;
}

// Goes up two parents from the executable, so /app/Contents/MacOS/prog gives
// /app/Contents/Resources.
FolderItem SpecialFolder::resources() {
    return executableFile()->parent()->parent()->child(QStringLiteral("Resources"));
}

} // namespace framework
