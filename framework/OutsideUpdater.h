#pragma once

#include "framework/Handle.h"

#include <QString>

namespace framework {

class FolderItem;

// The updater of an outside software-update library (see OutsideUpdaterInterface.h), loaded at
// run time. The library stays loaded for the rest of the run once an updater has been made.
class OutsideUpdater final {
public:
    // The library file inside the framework folder.
    static constexpr const char* libraryFileName = "libSparkle.so";

    // Loads the library inside frameworkFolder by its absolute path (never from a search path)
    // and makes the updater. Nil when the folder is not given by an absolute path, when the
    // library is missing or does not load, lacks a function or makes no updater.
    static Handle<OutsideUpdater> load(const FolderItem& frameworkFolder);

    bool automaticallyChecksForUpdates() const;
    void checkForUpdatesInBackground() const;
    void checkForUpdates() const;

    OutsideUpdater(const OutsideUpdater&) = delete;
    OutsideUpdater& operator=(const OutsideUpdater&) = delete;

private:
    struct Functions {
        int (*automaticallyChecksForUpdates)(void*) = nullptr;
        void (*checkForUpdatesInBackground)(void*) = nullptr;
        void (*checkForUpdates)(void*) = nullptr;
    };
    OutsideUpdater(void* updater, const Functions& functions);

    void* m_updater;
    Functions m_functions;
};

} // namespace framework
