/*
 * Finds the running application object and hands it out as the play window's host, throwing when
 * none serves.
 */
#include "play/PlayHost.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"

namespace play {

PlayHost& PlayHost::current() {
    auto* host = dynamic_cast<PlayHost*>(framework::Application::current());
    if (!host)
        throw framework::NilObjectException(
            QStringLiteral("no application object serves the play window"));
    return *host;
}

} // namespace play
