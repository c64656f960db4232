#pragma once

#include "framework/HTTPSocket.h"
#include "framework/Handle.h"
#include "framework/OutsideUpdater.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The software-update engine: a module that holds the update subsystem's state for the whole
// run. The Open sequence starts it once with Init; the Check for Updates command calls
// CheckForUpdates. It never reports to the messages window: what it shows goes to message boxes.
namespace UpdaterEngine {

// The feed address, its host and the application name, as Init was given them.
inline QString URL;
inline QString domainName;
inline QString appname;
// The outside update framework's updater once it has loaded; it then does all checking.
inline framework::Handle<framework::OutsideUpdater> updaterRef;
// The socket of the last check of the engine's own; the next check aborts it and replaces it.
inline std::unique_ptr<framework::HTTPSocket> updatesocket;
// Whether the user asked for the check under way: only then is its outcome reported.
inline bool Manually = false;
// Reset and set by the feed reader for each feed it reads.
inline bool FoundUpdate = false;
inline bool FoundCurrentVersion = false;
// Nothing sets it: Check for Updates without the outside framework does nothing.
inline bool TestWindowsOnMac = false;

// Start-up: keeps the feed address, loads the outside update framework when it lies beside the
// executable, and from the second launch on, without that framework and unless the automatic
// check is switched off, starts the engine's own check. Last it stores the second-launch flag.
// An empty applicationName takes the executable's name. Failures pass to the caller; then the
// flag is not stored.
void Init(const QString& feedAddress, const QString& applicationName);

// The Check for Updates command: the outside framework's check that the user sees; without that
// framework nothing happens. Failures pass to the caller.
void CheckForUpdates();

// Loads "Sparkle.framework" from the executable's folder; every failure ends it silently.
void CheckUpdateMac();

enum class CheckKind { Automatic, AskedByUser };

// Starts a check of the engine's own and returns at once: it aborts the check before it, looks
// up the feed's host and, when the host resolves, sends the feed request. A check the user
// asked for first forgets the version offered last, and tells the user when there is no
// connection; the automatic check gives up silently. Only the latest check goes on when its
// answer arrives.
void SearchUpdate(CheckKind kind);

// Answers whether the feed's host name resolves, later, from the event loop; nothing is sent to
// the server.
void HasInternetConnection(std::function<void(bool connected)> answer);

// The host of an address: what stands between "//" and the next "/", "?" or "#", without a user
// part or a port. Empty for an address without "//".
QString findDomainName(const QString& address);

// The message box of a failed check: kFailedToFindUpdate, two line ends and detail.
void DisplayError(const QString& detail);

// Has every request of socket from now on, redirects included, go through the system's HTTP
// proxy for its own address, or directly when there is none or it cannot be read.
void SetSocketProxy(framework::HTTPSocket& socket);

// The feed reader, given the body of the feed response: returns at once and has the feed read
// on a thread of its own; from the event loop it then offers the first item that is newer than
// the running version and than the version offered last, and on a check that the user asked for
// tells what came of it when nothing was offered. An item whose version is longer than
// update::maximumVersionLength is passed over, and a stored version that long counts as none.
// A feed given while another is being read replaces it.
void GotXML(const QByteArray& feed);
// Whether a feed given to GotXML is still being read: its outcome has not come yet.
bool isReadingFeed();
// The feed being read, if any, is dropped: its outcome never comes.
void forgetFeedBeingRead();

// Update preferences, in the per-application store; every read goes to the store.
void SavePrefValue(const QString& key, const QString& value);
// The empty text when the key is absent or holds something that is not text.
QString LoadPrefValue(const QString& key);
QString LastUpdateVersion();
void setLastUpdateVersion(const QString& version);
// True when the stored text is "true", letter case ignored.
bool SecondLaunchFlag();
void setSecondLaunchFlag(bool launchedBefore);
// The outside updater's own setting when it has loaded; otherwise false only when the stored
// "automaticallyChecksForUpdates" is "false", letter case ignored.
bool automaticallyCheckForUpdates();

// Whether candidate is newer than known. Only the runs of the digits 0 to 9 count, as whole
// numbers of any size compared from the left, the shorter list padded with zeros; when they are
// all equal, the text with more runs is the newer.
bool VersionIsNewer(const QString& known, const QString& candidate);

// The engine's localisable texts; the empty language asks for the running localisation.
QString kNoInternetConnection(const QString& language = {});
QString kYouhavethecurrentversion(const QString& language = {});
QString kFailedToFindUpdate(const QString& language = {});
QString kLanguage(const QString& language = {});

// Finalisation: every property goes back to its initial value; the outside updater and the
// last feed socket are released, and the feed being read is dropped.
void release();

} // namespace UpdaterEngine
