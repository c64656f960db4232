#include "services/ReferenceDatabases.h"

#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/Handle.h"
#include "framework/SQLiteDatabase.h"
#include "services/FailureReporting.h"
#include "services/Session.h"
#include "services/SpecialFolders.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace common {
namespace {

using framework::FolderItem;
using framework::Handle;
using framework::SQLiteDatabase;

enum class Treatment { InstallAndOpen, CopyWhenMissingAndOpen, MadeAnew };

struct DatabaseRow {
    const char* file;
    Handle<SQLiteDatabase>* handle;
    Treatment treatment;
    QStringList applications;
};

// The family's applications share this routine; the name of the running one picks its rows.
std::vector<DatabaseRow> databaseRows() {
    const QStringList censusAndPostcodes = {"Pallet Post", "Sabmoor",  "Quenmoor", "Tidewell",
                                            "Bopplet",     "Trevmoor", "Folkrun"};
    return {
        {"Census.data", &Session::myCensus, Treatment::InstallAndOpen, censusAndPostcodes},
        {"Postcodes.data", &Session::myPostcodesDB, Treatment::InstallAndOpen, censusAndPostcodes},
        {"Plimmoor ScreensDB.data",
         &Session::ScreensDB,
         Treatment::MadeAnew,
         {"Trevmoor", "Plimmoor"}},
        {"Bible.data", &Session::myBibleDB, Treatment::InstallAndOpen, {"Sabmoor", "Bopplet"}},
        {"HTMLcodes.data",
         &Session::myHTMLcodesDB,
         Treatment::InstallAndOpen,
         {"Trellane", "Sabmoor", "Tidewell", "Wendrick Text", "WendrickHTML", "Bopplet"}},
        {"Dictionary.data",
         &Session::myDictionary,
         Treatment::InstallAndOpen,
         {"Sabmoor", "Tidewell", "Wendrick Text", "WendrickHTML", "Bopplet"}},
        {"Quibbet.data",
         &Session::myQuibbetDB,
         Treatment::CopyWhenMissingAndOpen,
         {"Quibbet Desk"}},
    };
}

// Every copy takes its place in one step, made in a temporary file and renamed: a copy that
// cannot be finished leaves no half-made working copy behind, and a replacing copy leaves the
// old one as it was.
void install(const FolderItem& shipped, const FolderItem& copy, Treatment treatment) {
    if (!shipped.exists())
        return;
    if (copy.exists()) {
        // Equal lengths keep the working copy: a changed database ships with a new length.
        if (treatment != Treatment::InstallAndOpen || shipped.length() == copy.length())
            return;
    }
    shipped.copyFileOver(copy);
}

// Opening reads only the first page of a working copy, so one that is damaged past it opens and
// fails at its first query instead: the query has the shipped file copied over it again, once in
// a run, so that a disc that keeps damaging it cannot keep the program copying. Another thread
// reading the old copy through a connection of its own reads it to the end undisturbed, as the
// copy takes its place by a rename.
std::function<bool()> repairOnce(const FolderItem& shipped, const FolderItem& copy) {
    return [shipped, copy, tried = false]() mutable {
        if (tried)
            return false;
        tried = true;
        return shipped.exists() && shipped.copyFileOver(copy);
    };
}

// A folder that the folder step left unknown ends the routine, named as its messages name it.
const FolderItem& knownFolder(const Handle<FolderItem>& folder, const char* word) {
    if (folder.isNil())
        throw framework::NilObjectException(
            QStringLiteral("the %1 folder is missing").arg(QLatin1String(word)));
    return *folder;
}

void installAndOpen(const DatabaseRow& row) {
    const QString file = QString::fromLatin1(row.file);
    const FolderItem shipped =
        knownFolder(Session::SpecialFolderResources, "Resources").child(file);
    const FolderItem copy = knownFolder(Session::SpecialFolderDatabases, "Databases").child(file);
    install(shipped, copy, row.treatment);
    if (!copy.exists()) {
        commonWE::doDisplayError(
            QStringLiteral("Sorry, but there was a problem finding the '%1' database.").arg(file));
        return;
    }
    auto database = std::make_unique<SQLiteDatabase>(copy);
    if (row.treatment == Treatment::InstallAndOpen)
        database->setRepair(repairOnce(shipped, copy));
    // A working copy of the right length can still be damaged; the shipped file mends it.
    bool opened = database->connect();
    if (!opened && row.treatment == Treatment::InstallAndOpen && shipped.exists() &&
        shipped.copyFileOver(copy))
        opened = database->connect();
    if (!opened) {
        commonWE::doDisplayError(
            QStringLiteral("Sorry, but there was a problem connecting to the '%1' database.")
                .arg(file));
        return;
    }
    *row.handle = Handle<SQLiteDatabase>(std::move(database));
}

void makeScreensDatabase(const DatabaseRow& row) {
    const FolderItem file = knownFolder(Session::SpecialFolderDatabases, "Databases")
                                .child(QString::fromLatin1(row.file));
    if (file.exists())
        commonWE::doDeleteFolder(&file);
    auto database = std::make_unique<SQLiteDatabase>(file);
    if (!database->createDatabaseFile()) {
        commonWE::doDisplayError(
            QStringLiteral("There was a problem creating the local Screens database: ") +
            database->errorMessage());
        return;
    }
    if (!database->connect(framework::OpenMode::ReadWrite)) {
        commonWE::doDisplayError(
            QStringLiteral("There was a problem connecting to the local Screens database: ") +
            database->errorMessage());
        return;
    }
    for (const char* statement :
         {"CREATE TABLE Screens (ScreenID Double PRIMARY KEY)",
          "ALTER TABLE Screens ADD COLUMN UserID Integer",
          "ALTER TABLE Screens ADD COLUMN DateTime Text",
          "ALTER TABLE Screens ADD COLUMN ScreenImage Blob", "DELETE FROM Screens"})
        database->sqlExecute(QString::fromLatin1(statement));
    const bool failed = database->error();
    const QString reason = database->errorMessage();
    *row.handle = Handle<SQLiteDatabase>(std::move(database));
    if (failed)
        commonWE::doDisplayError(
            QStringLiteral("There was a problem building the local Screens database fields: ") +
            reason +
            QStringLiteral(". Ensure you only have one copy of Plimmoor or Trevmoor running at any "
                           "one time."));
}

} // namespace

void doLinkToDatabases() {
    framework::guarded(framework::Location::method("common", "doLinkToDatabases"), [] {
        for (const DatabaseRow& row : databaseRows()) {
            if (!row.applications.contains(Session::applicationName, Qt::CaseInsensitive))
                continue;
            if (row.treatment == Treatment::MadeAnew)
                makeScreensDatabase(row);
            else
                installAndOpen(row);
        }
    });
}

} // namespace common
