#include "framework/OutsideUpdater.h"

#include "framework/FolderItem.h"
#include "framework/OutsideUpdaterInterface.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <memory>

namespace framework {
namespace {

// Callers name the type with decltype of the interface's declaration, which the program never
// links: the library's function is reached only through dlsym.
template <class Function> Function lookUp(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

} // namespace

OutsideUpdater::OutsideUpdater(void* updater, const Functions& functions)
    : m_updater(updater), m_functions(functions) {}

Handle<OutsideUpdater> OutsideUpdater::load(const FolderItem& frameworkFolder) {
    // dlopen searches the library path for a name without a slash, and a relative path depends on
    // the working folder: only an absolute path names exactly the file beside the executable.
    const QString path = frameworkFolder.child(QString::fromLatin1(libraryFileName)).path();
    if (!QDir::isAbsolutePath(path) || !QFile::exists(path))
        return nullptr;
    void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    const auto create =
        lookUp<decltype(&sparkle_updater_create)>(library, "sparkle_updater_create");
    Functions functions;
    functions.automaticallyChecksForUpdates =
        lookUp<decltype(&sparkle_updater_automatically_checks_for_updates)>(
            library, "sparkle_updater_automatically_checks_for_updates");
    functions.checkForUpdatesInBackground =
        lookUp<decltype(&sparkle_updater_check_for_updates_in_background)>(
            library, "sparkle_updater_check_for_updates_in_background");
    functions.checkForUpdates = lookUp<decltype(&sparkle_updater_check_for_updates)>(
        library, "sparkle_updater_check_for_updates");
    void* updater = nullptr;
    if (create && functions.automaticallyChecksForUpdates &&
        functions.checkForUpdatesInBackground && functions.checkForUpdates)
        updater = create();
    if (!updater) {
        dlclose(library);
        return nullptr;
    }
    return Handle<OutsideUpdater>(
        std::unique_ptr<OutsideUpdater>(new OutsideUpdater(updater, functions)));
}

bool OutsideUpdater::automaticallyChecksForUpdates() const {
    return m_functions.automaticallyChecksForUpdates(m_updater) != 0;
}

void OutsideUpdater::checkForUpdatesInBackground() const {
    m_functions.checkForUpdatesInBackground(m_updater);
}

void OutsideUpdater::checkForUpdates() const {
    m_functions.checkForUpdates(m_updater);
}

} // namespace framework
