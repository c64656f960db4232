#pragma once

#include <QString>
#include <QStringList>

// The e-mail and web kinds of the general text cleaner (commonWE::getRemove). Each cleaner lives
// for one call and remembers the addresses it has found on earlier lines.
namespace services {

enum class AddressAction { Remove, OverwriteWithSpaces, KeepOnlyAddresses };

// Finds the addresses around every "@" that has no blank beside it. A line with an "@" replaces
// the remembered addresses; a line without one keeps those of the last line that had one.
class EmailAddressCleaner {
public:
    explicit EmailAddressCleaner(AddressAction action) : m_action(action) {}
    QString cleanLine(const QString& line);

private:
    AddressAction m_action;
    QStringList m_addresses;
};

// Finds the addresses after "https://", "http://" and "www.". The remembered addresses only grow,
// and an address met again with or without its scheme is not remembered twice.
class WebAddressCleaner {
public:
    explicit WebAddressCleaner(AddressAction action) : m_action(action) {}
    QString cleanLine(const QString& line);

private:
    void remember(const QString& address);

    AddressAction m_action;
    QStringList m_addresses;
};

} // namespace services
