#pragma once

// What the probes read back from the settings file that the program writes: the plain value of
// one key, from the scrambled lines that follow the filler lines.

#include "services/SettingsScrambler.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <string>

namespace xprobe {

// The value that the settings file at path holds for key ("True", "False", ...), or empty when
// the file or the key is missing.
inline std::string savedSetting(const QString& path, const char* key) {
    constexpr int fillerLines = 1000;
    constexpr int keyLines = 28;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QByteArray prefix = QByteArray(key) + '=';
    for (int line = fillerLines; line < fillerLines + keyLines && line < lines.size(); ++line) {
        const QByteArray plain = commonWE::getDecryptSimple(lines[line]);
        if (plain.startsWith(prefix))
            return plain.mid(prefix.size()).toStdString();
    }
    return {};
}

} // namespace xprobe
