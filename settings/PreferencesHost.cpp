/*
 * Finds the running application as a PreferencesHost, turning a missing application, or one that
 * is not a host, into NilObjectException.
 */
#include "settings/PreferencesHost.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"

namespace settings {

PreferencesHost& PreferencesHost::current() {
    auto* host = dynamic_cast<PreferencesHost*>(framework::Application::current());
    if (!host)
        throw framework::NilObjectException(
            QStringLiteral("no application object serves the preferences window"));
    return *host;
}

} // namespace settings
