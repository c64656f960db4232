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

} // namespace

QString Preferences::value(const QString& key, const QString& defaultValue) const {
    return store().value(key, defaultValue).toString();
}

bool Preferences::contains(const QString& key) const {
    return store().contains(key);
}

void Preferences::setValue(const QString& key, const QString& value) {
    QSettings settings = store();
    // The same value again would only rewrite the file and wait for the disk: the update engine
    // sets its launch flag at every start, on the way to the first paint.
    if (settings.contains(key) && settings.value(key).toString() == value)
        return;
    settings.setValue(key, value);
    settings.sync();
}

} // namespace framework
