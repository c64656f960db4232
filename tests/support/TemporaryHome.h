#pragma once

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>

namespace testing_support {

// Points every standard folder at the temporary directory home, so that nothing a test or a
// benchmark does ever touches the real home folder.
inline void useTemporaryHome(const QString& home) {
    const QDir root(home);
    for (const char* folder : {"data", "config", "cache", "tmp", "Desktop", "Documents"})
        root.mkpath(QString::fromLatin1(folder));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());
    // Qt reads the settings folder once per process; each test gets its own all the same.
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, root.filePath(QStringLiteral("config")));
}

} // namespace testing_support
