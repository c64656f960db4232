#include "services/AddressCleaners.h"

#include "framework/Text.h"
#include "services/FieldSorting.h"

#include <array>

namespace services {
namespace {

namespace text = framework::text;

// Letters, digits and the few marks that an address part may hold; any other character, the
// plus sign among them, ends it.
const QString emailCharacters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890-_.");
// A web address ends at a blank, a comma, a quotation mark, any bracket or anything beyond ASCII.
const QString webCharacters = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890`~!@#$%^&*_-=+\\|/;:'.?");
constexpr std::array<const char16_t*, 3> webMarkers = {u"https://", u"http://", u"www."};

// Every character of both sets is a single UTF-16 unit, so no surrogate ever belongs to them.
QString leadingRun(const QString& part, const QString& characters) {
    qsizetype end = 0;
    while (end < part.size() && characters.contains(part.at(end)))
        ++end;
    return part.left(end);
}

QString trailingRun(const QString& part, const QString& characters) {
    qsizetype start = part.size();
    while (start > 0 && characters.contains(part.at(start - 1)))
        --start;
    return part.mid(start);
}

QString withoutFinalPeriod(QString address) {
    if (address.endsWith(u'.'))
        address.chop(1);
    return address;
}

QString withoutAddresses(QString line, const QStringList& addresses, AddressAction action) {
    for (const QString& address : addresses) {
        const QString replacement =
            action == AddressAction::OverwriteWithSpaces
                ? commonWE::getRepeatString(QStringLiteral(" "),
                                            static_cast<std::int32_t>(text::length(address)))
                : QString();
        line = text::replaceAll(line, address, replacement);
    }
    return line;
}

QString withoutSchemes(const QString& addresses) {
    return text::replaceAll(text::replaceAll(addresses, QStringLiteral("https://"), QString()),
                            QStringLiteral("http://"), QString());
}

} // namespace

QString EmailAddressCleaner::cleanLine(const QString& line) {
    const QStringList parts = text::fields(line, QStringLiteral("@"));
    if (parts.size() >= 2) {
        m_addresses.clear();
        for (qsizetype index = 0; index + 1 < parts.size(); ++index) {
            const QString& before = parts.at(index);
            const QString& after = parts.at(index + 1);
            // An "@" with a blank beside it is no part of an address.
            if (before.endsWith(u' ') || after.startsWith(u' '))
                continue;
            m_addresses.append(withoutFinalPeriod(trailingRun(before, emailCharacters) + u'@' +
                                                  leadingRun(after, emailCharacters)));
        }
    }
    if (m_action == AddressAction::KeepOnlyAddresses)
        return commonWE::getSortFields(m_addresses.join(QStringLiteral(", ")), QStringLiteral(", "),
                                       true, true, true, false);
    return withoutAddresses(line, m_addresses, m_action);
}

QString WebAddressCleaner::cleanLine(const QString& line) {
    for (const char16_t* marker : webMarkers) {
        const QString scheme = QString::fromUtf16(marker);
        const QStringList parts = text::fields(line, scheme);
        for (qsizetype index = 1; index < parts.size(); ++index)
            remember(withoutFinalPeriod(scheme + leadingRun(parts.at(index), webCharacters)));
    }
    if (m_action == AddressAction::KeepOnlyAddresses)
        return m_addresses.join(QStringLiteral(" , "));
    return withoutAddresses(line, m_addresses, m_action);
}

// Compared without their schemes, and framed by tabs so that only whole addresses match, an
// address is new when no remembered one reads the same.
void WebAddressCleaner::remember(const QString& address) {
    const QString tab = QStringLiteral("\t");
    const QString candidate = withoutSchemes(tab + address + tab);
    const QString known = withoutSchemes(tab + m_addresses.join(tab) + tab);
    if (text::find(known, candidate) == 0)
        m_addresses.append(address);
}

} // namespace services
