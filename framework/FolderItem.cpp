/*
 * Implements path-based file operations with Qt and POSIX calls. Tests that must not follow a
 * symbolic link use lstat or QFileInfo's link checks, and the lock and copy code works on raw mode
 * bits. count and item share entryNames, so positions match the listing. copyFileOver writes a
 * hidden temporary file beside the target and renames it into place.
 */
#include "framework/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <cstdio>
#include <optional>

namespace framework {
namespace {

QStringList entryNames(const QString& folder) {
    // Lists hidden and system entries too, skipping . and .., sorted by name; item() indexes this
    // list from 1.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

constexpr qint64 copyBlockBytes = 64 * 1024;

// The item's own mode bits; none for a missing item or a link, which has no flag of its own
// (chmod would reach through it to its target).
std::optional<mode_t> ownMode(const QString& path) {
    // lstat describes the link itself, so a link yields no mode and is never locked or changed.
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return std::nullopt;
    return status.st_mode;
}

} // namespace

FolderItem::FolderItem(const QString& path) : m_path(QDir::cleanPath(path)) {}

QString FolderItem::name() const {
    return QFileInfo(m_path).fileName();
}

bool FolderItem::exists() const {
    const QFileInfo info(m_path);
    // QFileInfo::exists follows the link and is false for a dangling one; isSymLink still counts
    // it.
    return info.exists() || info.isSymLink();
}

bool FolderItem::isDirectory() const {
    return QFileInfo(m_path).isDir();
}

bool FolderItem::isFile() const {
    struct stat status {};
    return ::stat(QFile::encodeName(m_path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool FolderItem::isAlias() const {
    return QFileInfo(m_path).isSymLink();
}

bool FolderItem::isReadable() const {
    return QFileInfo(m_path).isReadable();
}

bool FolderItem::isLocked() const {
    const std::optional<mode_t> mode = ownMode(m_path);
    return mode && !(*mode & S_IWUSR);
}

void FolderItem::setLocked(bool locked) const {
    const std::optional<mode_t> mode = ownMode(m_path);
    if (!mode)
        return;
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits:
    // mode 0100644 gives 0644, locked 0444.
    const mode_t permissions = *mode & 07777;
    ::chmod(QFile::encodeName(m_path).constData(),
            locked ? permissions & ~S_IWUSR : permissions | S_IWUSR);
}

std::uint64_t FolderItem::length() const {
    const qint64 size = QFileInfo(m_path).size();
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

Handle<FolderItem> FolderItem::parent() const {
    const QString absolute = QFileInfo(m_path).absoluteFilePath();
    const QString above = QFileInfo(absolute).absolutePath();
    // At the root the absolute path and its folder are the same, for example "/".
    if (above == absolute || absolute == QDir::rootPath())
        return nullptr;
    return makeHandle<FolderItem>(above);
}

FolderItem FolderItem::child(const QString& name) const {
    return FolderItem(QDir(m_path).filePath(name));
}

int FolderItem::count() const {
    if (!isDirectory())
        return 0;
    return static_cast<int>(entryNames(m_path).size());
}

Handle<FolderItem> FolderItem::item(int position) const {
    if (!isDirectory())
        return nullptr;
    const QStringList names = entryNames(m_path);
    // Position 1 maps to names[0]; with three entries, positions 0 and 4 both give nil.
    if (position < 1 || position > names.size())
        return nullptr;
    return makeHandle<FolderItem>(child(names[position - 1]));
}

bool FolderItem::remove() const {
    // QFile::remove deletes a link itself; only a real folder goes to rmdir, which fails unless it
    // is empty.
    if (isAlias() || !isDirectory())
        return QFile::remove(m_path);
    return QDir().rmdir(m_path);
}

bool FolderItem::createAsFolder() const {
    return QDir().mkdir(m_path);
}

bool FolderItem::copyFileTo(const FolderItem& folder) const {
    return QFile::copy(m_path, folder.child(name()).path());
}

bool FolderItem::copyFileOver(const FolderItem& target) const {
    QFile source(m_path);
    if (isDirectory() || !source.open(QIODevice::ReadOnly))
        return false;
    const Handle<FolderItem> folder = target.parent();
    if (!folder)
        return false;
    // Made in target's folder so that the rename stays on one file system; Qt replaces XXXXXX with
    // a unique suffix.
    QTemporaryFile copy(folder->child(u'.' + target.name() + QStringLiteral(".XXXXXX")).path());
    if (!copy.open())
        return false;
    while (!source.atEnd()) {
        const QByteArray block = source.read(copyBlockBytes);
        // An empty read before the end means an error; any early return leaves the temporary file
        // to be deleted with its object.
        if (block.isEmpty() || copy.write(block) != block.size())
            return false;
    }
    // The raw mode bits: Qt's permission flags would add the owner's write bit for the superuser.
    struct stat status {};
    if (!copy.flush() || ::fstat(source.handle(), &status) != 0 ||
        ::fchmod(copy.handle(), status.st_mode & 07777) != 0)
        return false;
    // rename() replaces target in one step: there is never a moment without it.
    if (std::rename(QFile::encodeName(copy.fileName()).constData(),
                    QFile::encodeName(target.path()).constData()) != 0)
        return false;
    copy.setAutoRemove(false);
    return true;
}

} // namespace framework
