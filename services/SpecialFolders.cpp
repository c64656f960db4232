#include "services/SpecialFolders.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/Handle.h"
#include "framework/SpecialFolder.h"
#include "framework/System.h"
#include "services/FailureReporting.h"
#include "services/Session.h"

#include <QCoreApplication>
#include <QString>

namespace commonWE {
namespace {

using framework::FolderItem;
using framework::Handle;

constexpr int resourcesLevels = 3;

Handle<FolderItem> resourcesFolder() {
    Handle<FolderItem> item = framework::SpecialFolder::executableFile();
    // Up to the bundle's folder and down into its "Resources"; a step from an item that does
    // not exist is skipped, so a missing executable leaves its own reference.
    for (int level = 0; level < resourcesLevels; ++level) {
        if (!item->exists())
            continue;
        item = level + 1 < resourcesLevels
                   ? item->parent()
                   : framework::makeHandle<FolderItem>(item->child(QStringLiteral("Resources")));
    }
    return item;
}

Handle<FolderItem> madeChild(const FolderItem& folder, const QString& name) {
    auto child = framework::makeHandle<FolderItem>(folder.child(name));
    if (!child->exists())
        child->createAsFolder();
    return child;
}

// A trash that nothing was ever moved to is not there yet, and that is no problem.
bool isUnusedTrash(const Handle<FolderItem>& folder) {
    return &folder == &Session::SpecialFolderTrash && !folder->exists();
}

void reportProblems() {
    if (Session::SpecialFolderDesktop.isNil())
        doDisplayError(QStringLiteral("There was a problem accessing the Desktop folder."));
    const std::pair<const Handle<FolderItem>*, const char*> folders[] = {
        {&Session::SpecialFolderDocuments, "Documents"},
        {&Session::SpecialFolderTrash, "Trash"},
        {&Session::SpecialFolderPreferences, "Preferences"},
        {&Session::SpecialFolderTemporary, "Temporary"},
        {&Session::SpecialFolderDatabases, "Databases"},
    };
    for (const auto& [folder, word] : folders) {
        if (folder->isNil())
            doDisplayError(QStringLiteral("There was a problem accessing the %1 folder.")
                               .arg(QLatin1String(word)));
        else if (!(*folder)->isReadable() && !isUnusedTrash(*folder))
            doDisplayError(QStringLiteral("There was a problem reading from the %1 folder.")
                               .arg(QLatin1String(word)));
    }
}

void deleteFile(const FolderItem& file) {
    if (file.isLocked())
        file.setLocked(false);
    if (file.exists())
        file.remove();
}

} // namespace

void doSpecialFolders() {
    framework::guarded(framework::Location::method("commonWE", "doSpecialFolders"), [] {
        using framework::SpecialFolder;
        Session::SpecialFolderResources = resourcesFolder();
        Session::SpecialFolderDesktop = SpecialFolder::desktop();
        Session::SpecialFolderDocuments = SpecialFolder::documents();
        Session::SpecialFolderTrash = SpecialFolder::trash();

        const Handle<FolderItem> applicationData = SpecialFolder::applicationData();
        if (applicationData.isNil())
            throw framework::NilObjectException(
                QStringLiteral("the folder for the program's settings and data could not be "
                               "found or made"));
        // The maker's folder bears the organisation's name.
        const QString maker = QCoreApplication::organizationName();
        Q_ASSERT_X(!maker.isEmpty(), "doSpecialFolders", "start-up names the organisation first");
        Session::SpecialFolderPreferences = madeChild(*applicationData, maker);
        Session::SpecialFolderTemporary =
            madeChild(*Session::SpecialFolderPreferences, QStringLiteral("VLS Temporary"));
        Session::SpecialFolderDatabases =
            madeChild(*Session::SpecialFolderPreferences, QStringLiteral("VLS Databases"));
        reportProblems();
    });
}

void doDeleteFolder(const FolderItem* item) {
    framework::guarded(framework::Location::method("commonWE", "doDeleteFolder"), [item] {
        if (!item || !item->exists())
            return;
        // A link, also one to a folder, goes by itself: what it points to is not ours to delete.
        if (item->isAlias() || !item->isDirectory()) {
            deleteFile(*item);
            return;
        }
        // On Linux a folder's own write permission guards the removal of its entries, so its
        // locked flag must be cleared before its contents can go.
        if (item->isLocked())
            item->setLocked(false);
        for (int position = item->count(); position >= 1; --position) {
            const Handle<FolderItem> entry = item->item(position);
            if (entry && entry->isDirectory() && !entry->isAlias())
                doDeleteFolder(entry.get());
            else if (entry)
                deleteFile(*entry);
            framework::yieldToBackgroundTasks();
        }
        item->remove();
    });
}

} // namespace commonWE
