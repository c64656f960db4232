#include "framework/Preferences.h"

#include <QCoreApplication>
#include <QSettings>

namespace framework {
namespace {

// Read at every use, so the store follows the names that start-up set.
QSettings store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

// The store holds text; something else put there from outside (a typed Boolean, a number, a
// list) is not converted, so that a typed false never reads as the text "false".
QString textOf(const QVariant& stored) {
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

} // namespace

QString Preferences::value(const QString& key, const QString& defaultValue) const {
    const QSettings settings = store();
    if (!settings.contains(key))
        return defaultValue;
    return textOf(settings.value(key));
}

bool Preferences::contains(const QString& key) const {
    return store().contains(key);
}

void Preferences::setValue(const QString& key, const QString& value) {
    QSettings settings = store();
    // The same value again would only rewrite the file and wait for the disk: the update engine
    // sets its launch flag at every start, on the way to the first paint. A value that is not
    // text is always replaced.
    const QVariant stored = settings.value(key);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value)
        return;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace framework
