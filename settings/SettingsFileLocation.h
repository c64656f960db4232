#pragma once

namespace framework {
class FolderItem;
}

namespace settings {

// The settings file, "VLS.pref" in the application's folder inside the maker's folder. Creates
// both folders when they are missing, also for a reader. Throws NilObjectException when the
// maker's folder is not known yet, RuntimeException when a folder cannot be created.
framework::FolderItem settingsFile();

} // namespace settings
