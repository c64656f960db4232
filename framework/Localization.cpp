#include "framework/Localization.h"

#include "framework/Exceptions.h"

#include <QCoreApplication>

namespace framework {

QString localizedString(const QString& qualifiedName, const QString& englishDefault,
                        const QString& language) {
    // Only the running localisation exists, so any language asks for it.
    Q_UNUSED(language);
    if (!QCoreApplication::instance())
        throw NilObjectException(
            QStringLiteral("Looking up the text %1: no application object").arg(qualifiedName));
    const QByteArray key = qualifiedName.toUtf8();
    const QString translated = QCoreApplication::translate("Localizable", key.constData());
    // Without a translation Qt answers the key itself.
    return translated == qualifiedName ? englishDefault : translated;
}

} // namespace framework
