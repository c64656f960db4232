#pragma once

#include <QCoreApplication>
#include <QString>

namespace testing_support {

// Gives Qt other organisation and application names for as long as it lives, then the names
// it found.
class ApplicationNames final {
public:
    ApplicationNames(const QString& organisation, const QString& application) {
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(application);
    }
    ~ApplicationNames() {
        QCoreApplication::setOrganizationName(m_organisation);
        QCoreApplication::setApplicationName(m_application);
    }
    ApplicationNames(const ApplicationNames&) = delete;
    ApplicationNames& operator=(const ApplicationNames&) = delete;

private:
    QString m_organisation = QCoreApplication::organizationName();
    QString m_application = QCoreApplication::applicationName();
};

} // namespace testing_support
