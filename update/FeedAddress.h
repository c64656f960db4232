#pragma once

#include <QString>

namespace update {

// The address of the web server that holds the update feed, as the build sets it.
QString updateServerAddress();

// The address of the application's update feed on that server: "/Updates/" + the application
// name without its blanks + "/appcast.xml". The Open sequence hands it to UpdaterEngine::Init.
QString feedAddress(const QString& applicationName);

// Whether an answer from address may be read as the feed, which names the installer to start:
// only over https, or over plain http from this computer (a loopback address or "localhost"),
// where no one on the way can have changed it.
bool isTrustedFeedAddress(const QString& address);

} // namespace update
