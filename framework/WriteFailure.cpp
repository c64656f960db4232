/*
 * Turns the system's error number from a failed file write into a short phrase that starts in
 * lowercase. Common causes get fixed wording, and permission failures name the folder when one is
 * given. Any other number falls back to the system's own description, or to a sentence quoting the
 * number.
 */
#include "framework/WriteFailure.h"

#include <cerrno>
#include <cstring>

namespace framework {

QString describeWriteFailure(int errorNumber, const QString& folder) {
    switch (errorNumber) {
    // A full quota is reported the same as a full disc.
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("there is no space left on the disc");
    case EACCES:
    case EPERM:
    case EROFS:
        if (!folder.isEmpty())
            return QStringLiteral("the folder \"%1\" may not be written").arg(folder);
        return QStringLiteral("the folder may not be written");
    case EFBIG:
        return QStringLiteral("the file would be larger than the system allows");
    case EIO:
        return QStringLiteral("the disc could not be written");
    case EWOULDBLOCK:
        return QStringLiteral("another save of the file is under way");
    case ENOENT:
        return QStringLiteral("its folder does not exist");
    case ENOTDIR:
        return QStringLiteral("a part of its folder's path is a file, not a folder");
    case ELOOP:
        return QStringLiteral("it leads through too many symbolic links");
    case ENAMETOOLONG:
        return QStringLiteral("its name is too long");
    case EISDIR:
        return QStringLiteral("a folder has its name");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many files are open");
    case ENOMEM:
        return QStringLiteral("there is not enough memory");
    default:
        break;
    }
    // The system's own short description, in English whatever the locale: "input/output error".
    const char* description = ::strerrordesc_np(errorNumber);
    // A number the system does not know yields no description.
    if (description == nullptr)
        return QStringLiteral("the system gave the error number %1").arg(errorNumber);
    QString text = QString::fromUtf8(description);
    // Lowers only the first letter, so "Input/output error" reads "input/output error" after the
    // operation and file; the emptiness check keeps text[0] in range.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace framework
