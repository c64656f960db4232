#pragma once

#include <QString>

namespace framework {

// A reference to a file or folder by path; the item need not exist.
class FolderItem {
public:
    explicit FolderItem(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }
    QString name() const;
    bool exists() const;
    bool isDirectory() const;
    // The item of that name inside this folder, also when it does not exist.
    FolderItem child(const QString& name) const;

private:
    QString m_path;
};

} // namespace framework
