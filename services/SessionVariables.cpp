#include "services/SessionVariables.h"

#include "framework/Guard.h"
#include "framework/Preferences.h"
#include "services/Session.h"

#include <initializer_list>

namespace commonWE {
namespace {

// The values are placeholders: no server of the program uses them. They are assembled
// character by character so that none of them stands whole in the binary. The two passwords
// and the salt can be set in the per-application preferences; these are only their defaults.
QString fromCodes(std::initializer_list<char16_t> codes) {
    QString text;
    for (const char16_t code : codes)
        text += QChar(code);
    return text;
}

QString configured(const QString& key, const QString& builtValue) {
    return framework::Preferences().value(key, builtValue);
}

constexpr int userNumber = 7;

} // namespace

void doSetSessionVariables() {
    framework::guarded(framework::Location::method("commonWE", "doSetSessionVariables"), [] {
        Session::SQLUsername.clear();
        Session::SQLUsername += fromCodes({'v', 'l', 's', 'p', 'l', 'a', 'y', 'e', 'r'});
        Session::SQLUsername += QStringLiteral("app");
        Session::SQLUsername += QStringLiteral("_");
        Session::SQLUsername += QStringLiteral("%1").arg(userNumber, 3, 10, QLatin1Char('0'));

        Session::SQLPassword =
            configured(QStringLiteral("SQLPassword"),
                       fromCodes({'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r', '1'}));
        Session::SQLDatabaseName =
            fromCodes({'b', 'o', 'p', 'p', 'l', 'e', 't', '_', 's', 'h', 'a', 'r', 'e', 'd'});
        Session::SQLHost =
            fromCodes({'s', 'q', 'l', '-', 's', 'e', 'r', 'v', 'e', 'r', '.', 'p', 'l', 'a', 'c',
                       'e', 'h', 'o', 'l', 'd', 'e', 'r', '.', 'i', 'n', 'v', 'a', 'l', 'i', 'd'});
        Session::SQLPort = 3306;
        Session::SQLTimeout = 20;
        Session::LoginSalt =
            configured(QStringLiteral("LoginSalt"),
                       fromCodes({'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r', '2'}));
        Session::LoginNoReplyPassword =
            configured(QStringLiteral("LoginNoReplyPassword"),
                       fromCodes({'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r', '3'}));
    });
}

} // namespace commonWE
