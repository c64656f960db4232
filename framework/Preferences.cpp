#include "framework/Preferences.h"

#include <QSettings>

namespace framework {

Preferences::Preferences(const QString& organisation, const QString& application)
    : m_organisation(organisation), m_application(application) {}

QString Preferences::value(const QString& key, const QString& defaultValue) const {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_organisation,
                             m_application);
    return settings.value(key, defaultValue).toString();
}

bool Preferences::contains(const QString& key) const {
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_organisation,
                             m_application);
    return settings.contains(key);
}

void Preferences::setValue(const QString& key, const QString& value) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, m_organisation, m_application);
    settings.setValue(key, value);
    settings.sync();
}

} // namespace framework
