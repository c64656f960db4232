/*
 * Works out the settings file's place, the application's folder inside the preferences folder,
 * creating each folder on the way when it is missing.
 */
#include "settings/SettingsFileLocation.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "services/Session.h"

namespace settings {
namespace {

void createWhenMissing(const framework::FolderItem& folder) {
    if (!folder.exists() && !folder.createAsFolder())
        throw framework::RuntimeException(
            QStringLiteral("could not create the folder \"%1\"").arg(folder.path()));
}

} // namespace

// Throws before touching the disk when the preferences folder is unknown; the file itself is only
// located here, never created.
framework::FolderItem settingsFile() {
    if (Session::SpecialFolderPreferences.isNil())
        throw framework::NilObjectException(
            QStringLiteral("the folder for the settings file is not known"));
    const framework::FolderItem& makersFolder = *Session::SpecialFolderPreferences;
    createWhenMissing(makersFolder);
    const framework::FolderItem applicationFolder = makersFolder.child(Session::applicationName);
    createWhenMissing(applicationFolder);
    return applicationFolder.child(Session::PreferencesFileName);
}

} // namespace settings
