#include "framework/FolderItem.h"

#include <QDir>
#include <QFileInfo>

namespace framework {

QString FolderItem::name() const {
    return QFileInfo(m_path).fileName();
}

bool FolderItem::exists() const {
    return QFileInfo(m_path).exists();
}

bool FolderItem::isDirectory() const {
    return QFileInfo(m_path).isDir();
}

FolderItem FolderItem::child(const QString& name) const {
    return FolderItem(QDir(m_path).filePath(name));
}

} // namespace framework
