/*
 * Reads and writes the updater's preference strings through a new framework::Preferences for each
 * call, and reads two of the keys as flags stored as the text "true" or "false".
 */
#include "update/UpdaterEngine.h"

#include "framework/Preferences.h"

namespace UpdaterEngine {
namespace {

framework::Preferences store() {
    return framework::Preferences();
}

bool sameText(const QString& text, const QString& other) {
    return text.compare(other, Qt::CaseInsensitive) == 0;
}

} // namespace

void SavePrefValue(const QString& key, const QString& value) {
    store().setValue(key, value);
}

QString LoadPrefValue(const QString& key) {
    return store().value(key);
}

QString LastUpdateVersion() {
    return LoadPrefValue(QStringLiteral("LastUpdateVersion"));
}

void setLastUpdateVersion(const QString& version) {
    SavePrefValue(QStringLiteral("LastUpdateVersion"), version);
}

// Only "true", in any letter case, counts as set; any other stored text reads as false.
bool SecondLaunchFlag() {
    return sameText(LoadPrefValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("true"));
}

void setSecondLaunchFlag(bool launchedBefore) {
    SavePrefValue(QStringLiteral("SecondLaunchFlag"),
                  launchedBefore ? QStringLiteral("true") : QStringLiteral("false"));
}

// The updater object decides whenever updaterRef is set; otherwise any stored text but "false", in
// any letter case, means checks run.
bool automaticallyCheckForUpdates() {
    if (updaterRef)
        return updaterRef->automaticallyChecksForUpdates();
    return !sameText(LoadPrefValue(QStringLiteral("automaticallyChecksForUpdates")),
                     QStringLiteral("false"));
}

} // namespace UpdaterEngine
