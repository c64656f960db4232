/*
 * Checks that commonWE::doSpecialFolders fills the Session's special-folder handles from the home
 * folder, the XDG data and config folders and the executable path, and that
 * commonWE::doDeleteFolder removes files, folders and links. SpecialFoldersTest builds a throwaway
 * account under a temporary root and points HOME, XDG_DATA_HOME and XDG_CONFIG_HOME at it. It also
 * sets the executable path, and TearDown puts the saved variables back, clears the executable path
 * and the failure reporter, and releases the Session. Every problem is seen as the text the
 * installed failure reporter lists, so each test clears or compares listedMessages.
 * DeleteFolderTest needs only a temporary root and the same reporter.
 */
#include "services/SpecialFolders.h"

#include "MessagesWindow.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/SpecialFolder.h"
#include "services/FailureReporting.h"
#include "services/Session.h"
#include "support/ApplicationNames.h"
#include "support/Fixtures.h"
#include "support/WithoutFileAccessOverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>

using framework::FolderItem;
using testing_support::listedMessages;
using testing_support::writeBytes;

namespace {

// A home, a data folder and an application folder of the test's own.
class SpecialFoldersTest : public ::testing::Test {
protected:
    // The reporter goes in first so that any problem from makeAccount or from the test lands in
    // listedMessages. The variables are saved before makeAccount overwrites them.
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_saved[name] = qgetenv(name);
        makeAccount();
    }
    void TearDown() override {
        // Each of the three names was saved exactly once in SetUp, so the order of restoring does
        // not matter.
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
        // Clearing the executable path keeps the next test from resolving resources against this
        // test's temporary root, which is gone by then.
        framework::SpecialFolder::setExecutablePath({});
        framework::setFailureReporter({});
        Session::release();
    }

    // A fresh account: home with desktop and documents, an empty data folder, the program.
    void makeAccount() const {
        // makeAccount also runs once per case in EachFolderProblemIsReportedOnceInTheFixedOrder.
        // Data and config are wiped first to drop the maker's folder, dangling links or
        // user-dirs.dirs left by an earlier case. Home and the program folder are only made again.
        for (const char* folder : {"data", "config"})
            QDir(path(folder)).removeRecursively();
        // mkpath makes missing parents and succeeds on folders that already exist, so a repeated
        // call is harmless.
        for (const char* folder : {"home/Desktop", "home/Documents", "data", "config",
                                   "Bopplet/bin", "Bopplet/Resources"})
            QDir(m_root.path()).mkpath(QString::fromLatin1(folder));
        // The resources folder the tests expect sits beside the bin folder that holds this
        // executable file.
        writeBytes(path("Bopplet/bin/Bopplet"), "program");
        framework::SpecialFolder::setExecutablePath(path("Bopplet/bin/Bopplet"));
        qputenv("HOME", path("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        // XDG_CONFIG_HOME matters because one case writes config/user-dirs.dirs there to name the
        // documents folder apart from HOME.
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
    }

    // Only joins the name under the temporary root; nothing is created or checked.
    QString path(const char* name) const {
        return QDir(m_root.path()).filePath(QLatin1String(name));
    }
    // A link to nothing: an item that exists but cannot be read.
    void makeDangling(const char* name) const {
        // The target "nowhere" is never made, so the link exists while anything read through it
        // fails. The ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(QFile::link(path("nowhere"), path(name)));
    }
    static QString pathOf(const framework::Handle<FolderItem>& folder) {
        // A nil handle prints as "(nil)", so a failed comparison shows a readable value instead of
        // dereferencing nothing.
        return folder ? folder->path() : QStringLiteral("(nil)");
    }

    QTemporaryDir m_root;
    // Keyed by the literal pointers from SetUp, and TearDown only iterates, so no lookup by
    // another pointer is needed.
    std::map<const char*, QByteArray> m_saved;
};

// The wording the cases below expect for a folder that cannot be found, such as Desktop when HOME
// points nowhere.
QString accessing(const char* word) {
    return QStringLiteral("There was a problem accessing the %1 folder.").arg(QLatin1String(word));
}

// The wording for a folder whose path exists but cannot be read, such as a dangling link or a
// folder without permissions.
QString reading(const char* word) {
    return QStringLiteral("There was a problem reading from the %1 folder.")
        .arg(QLatin1String(word));
}

} // namespace

TEST_F(SpecialFoldersTest, AFreshAccountGetsTheMakersFolderAndItsSubfoldersWithoutAMessage) {
    // The second run finds Temporary and Databases already made by the first. It must give the
    // same paths and still no message.
    for (int run = 1; run <= 2; ++run) {
        commonWE::doSpecialFolders();
        EXPECT_EQ(pathOf(Session::SpecialFolderResources), path("Bopplet/Resources"));
        EXPECT_EQ(pathOf(Session::SpecialFolderDesktop), path("home/Desktop"));
        EXPECT_EQ(pathOf(Session::SpecialFolderDocuments), path("home/Documents"));
        EXPECT_EQ(pathOf(Session::SpecialFolderTrash), path("data/Trash"));
        // The preferences folder is the maker's folder directly under XDG_DATA_HOME, named after
        // the organisation name in force (see the last test). Temporary and Databases are made
        // inside it.
        EXPECT_EQ(pathOf(Session::SpecialFolderPreferences), path("data/Varnlow Software"));
        EXPECT_EQ(pathOf(Session::SpecialFolderTemporary),
                  path("data/Varnlow Software/VLS Temporary"));
        EXPECT_EQ(pathOf(Session::SpecialFolderDatabases),
                  path("data/Varnlow Software/VLS Databases"));
        for (const char* folder :
             {"data/Varnlow Software/VLS Temporary", "data/Varnlow Software/VLS Databases"})
            EXPECT_TRUE(QFileInfo(path(folder)).isDir()) << folder << " in run " << run;
        // The trash is not the program's to make; one not made yet is no problem either.
        EXPECT_FALSE(QFileInfo::exists(path("data/Trash"))) << "run " << run;
        EXPECT_EQ(listedMessages(), QStringList()) << "run " << run;
    }
}

// Every case starts from a fresh account with cleared messages. The expected list also fixes the
// order: Desktop, Documents, Trash, Preferences, Temporary, Databases.
TEST_F(SpecialFoldersTest, EachFolderProblemIsReportedOnceInTheFixedOrder) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        QStringList messages;
    } cases[] = {
        {"no desktop",
         [&] {
             // HOME points at a folder that does not exist, while user-dirs.dirs names the
             // documents folder explicitly, so only Desktop is reported.
             qputenv("HOME", path("no-home").toLocal8Bit());
             ASSERT_TRUE(writeBytes(path("config/user-dirs.dirs"),
                                    "XDG_DOCUMENTS_DIR=\"" + path("home/Documents").toLocal8Bit() +
                                        "\"\n"));
         },
         {accessing("Desktop")}},
        {"subfolders that cannot be read",
         [&] {
             // The maker's folder is real, so only its two subfolders are dangling, and each gets
             // its own reading message.
             QDir().mkpath(path("data/Varnlow Software"));
             makeDangling("data/Varnlow Software/VLS Temporary");
             makeDangling("data/Varnlow Software/VLS Databases");
         },
         {reading("Temporary"), reading("Databases")}},
        {"several at once",
         [&] {
             // Without a home, both Desktop and Documents fail. With the maker's folder dangling,
             // Preferences and both subfolders below it are reported too, six messages in all.
             qputenv("HOME", path("no-home").toLocal8Bit());
             makeDangling("data/Trash");
             makeDangling("data/Varnlow Software");
         },
         {accessing("Desktop"), accessing("Documents"), reading("Trash"), reading("Preferences"),
          reading("Temporary"), reading("Databases")}},
    };
    for (const auto& [name, arrange, messages] : cases) {
        makeAccount();
        // Cleared after makeAccount so that only messages from this case's arrange step and call
        // are compared.
        testing_support::clearMessages();
        arrange();
        commonWE::doSpecialFolders();
        EXPECT_EQ(listedMessages(), messages) << name;
    }
}

TEST_F(SpecialFoldersTest, ADocumentsFolderThatCannotBeReadIsReportedAsSuch) {
    const testing_support::WithoutFileAccessOverride asOwner;
    // The test relies on the permissions removed below actually denying access, so it stops if the
    // override guard is not active.
    ASSERT_TRUE(asOwner.isActive());
    // An empty permission set makes the existing documents folder unreadable, which is reported as
    // reading rather than accessing.
    QFile::setPermissions(path("home/Documents"), {});
    commonWE::doSpecialFolders();
    // Owner rights come back before any expectation, so the temporary root can still be removed
    // when the test ends.
    QFile::setPermissions(path("home/Documents"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(listedMessages(), QStringList{reading("Documents")});
}

TEST_F(SpecialFoldersTest, WithoutAnApplicationDataFolderOnlyTheUnexpectedErrorIsListed) {
    ASSERT_TRUE(writeBytes(path("a-file"), "x"));
    // A regular file stands in the path, so no folder can be made under this data home.
    qputenv("XDG_DATA_HOME", path("a-file/data").toLocal8Bit());
    commonWE::doSpecialFolders();

    const QStringList messages = listedMessages();
    // Exactly one message is listed: the failure is reported once, at commonWE.doSpecialFolders,
    // not once per folder.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        testing_support::isUnexpectedError(messages[0], "Method: commonWE.doSpecialFolders"))
        << messages[0].toStdString();
    // Told as a parent would understand it: what is missing is a folder, not an object.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("the folder for the program's settings")))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("object"))) << messages[0].toStdString();
    // Folders that do not depend on the data home are still set. The preferences folder and the
    // two inside it stay nil.
    EXPECT_FALSE(Session::SpecialFolderResources.isNil());
    EXPECT_FALSE(Session::SpecialFolderDesktop.isNil());
    EXPECT_FALSE(Session::SpecialFolderDocuments.isNil());
    EXPECT_TRUE(Session::SpecialFolderPreferences.isNil());
    EXPECT_TRUE(Session::SpecialFolderTemporary.isNil());
    EXPECT_TRUE(Session::SpecialFolderDatabases.isNil());
}

TEST_F(SpecialFoldersTest, TheResourcesFolderIsStoredEvenWhenItIsMissing) {
    // With the resources folder removed, its path is still stored and no message is listed.
    QDir(path("Bopplet/Resources")).removeRecursively();
    commonWE::doSpecialFolders();
    EXPECT_EQ(pathOf(Session::SpecialFolderResources), path("Bopplet/Resources"));
    EXPECT_EQ(listedMessages(), QStringList());

    // Nothing exists under this executable path. The stored resources path is then expected to be
    // the executable path itself, again without a message.
    framework::SpecialFolder::setExecutablePath(path("elsewhere/bin/Bopplet"));
    commonWE::doSpecialFolders();
    EXPECT_EQ(pathOf(Session::SpecialFolderResources), path("elsewhere/bin/Bopplet"));
    EXPECT_EQ(listedMessages(), QStringList());
}

namespace {

// Needs no environment of its own: each test makes its items under the temporary root and checks
// the listed messages.
class DeleteFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
    }
    void TearDown() override { framework::setFailureReporter({}); }

    QString path(const char* name) const {
        return QDir(m_root.path()).filePath(QLatin1String(name));
    }
    // The file's own name is written as its content so that later reads can prove it was left
    // untouched. setLocked is called even for unlocked files.
    void makeFile(const char* name, bool locked = false) const {
        QDir().mkpath(QFileInfo(path(name)).path());
        ASSERT_TRUE(writeBytes(path(name), name));
        FolderItem(path(name)).setLocked(locked);
    }
    void deleteItem(const char* name) const {
        // The item lives only for this call, and doDeleteFolder gets a pointer to it.
        const FolderItem item(path(name));
        commonWE::doDeleteFolder(&item);
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(DeleteFolderTest, NilOrAMissingItemDoesNothing) {
    // A null pointer and a path with nothing behind it both return without listing a message.
    commonWE::doDeleteFolder(nullptr);
    deleteItem("missing");
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DeleteFolderTest, RemovesNestedFoldersHiddenAndLockedFiles) {
    makeFile("tree/locked.txt", true);
    makeFile("tree/.hidden");
    makeFile("tree/sub/a.txt");
    makeFile("tree/sub/deeper/b.txt", true);
    // The folders are locked too, after their files are made, and the whole tree still goes. A
    // single locked file passed directly goes as well.
    FolderItem(path("tree/sub/deeper")).setLocked(true);
    FolderItem(path("tree/sub")).setLocked(true);
    deleteItem("tree");
    EXPECT_FALSE(FolderItem(path("tree")).exists());

    makeFile("single.txt", true);
    deleteItem("single.txt");
    EXPECT_FALSE(FolderItem(path("single.txt")).exists());
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DeleteFolderTest, LinksGoThemselvesAndWhatTheyPointToStaysUntouched) {
    makeFile("keep/inner/kept.txt", true);
    makeFile("keep/file.txt", true);
    makeFile("tree/own.txt");
    // The tree holds a link to a folder, a link to a file and a dangling link, and top-link is
    // itself an item to delete.
    ASSERT_TRUE(QFile::link(path("keep"), path("tree/folder-link")));
    ASSERT_TRUE(QFile::link(path("keep/file.txt"), path("tree/file-link")));
    ASSERT_TRUE(QFile::link(path("nowhere"), path("tree/dangling")));
    ASSERT_TRUE(QFile::link(path("keep"), path("top-link")));

    deleteItem("tree");
    deleteItem("top-link");

    EXPECT_FALSE(FolderItem(path("tree")).exists());
    EXPECT_FALSE(FolderItem(path("top-link")).exists());
    // The targets keep both their content and their locked flag, so deletion did not pass through
    // any link.
    for (const char* kept : {"keep/inner/kept.txt", "keep/file.txt"}) {
        EXPECT_EQ(testing_support::readBytes(path(kept)), QByteArray(kept));
        EXPECT_TRUE(FolderItem(path(kept)).isLocked()) << kept;
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DeleteFolderTest, ALinkIsNeverFollowedHoweverItsPathIsSpelled) {
    makeFile("keep/kept.txt", true);
    // Each spelling is a form that ordinary path resolution would follow into the target folder.
    // The link alone must go, and the target's file must stay.
    for (const char* spelling : {"top-link/", "top-link/.", "top-link//"}) {
        ASSERT_TRUE(QFile::link(path("keep"), path("top-link"))) << spelling;
        deleteItem(spelling);
        EXPECT_FALSE(FolderItem(path("top-link")).exists()) << spelling;
        EXPECT_EQ(testing_support::readBytes(path("keep/kept.txt")), QByteArray("keep/kept.txt"))
            << spelling;
        // Removing any leftover link lets QFile::link succeed in the next round.
        QFile::remove(path("top-link"));
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(SpecialFoldersTest, TheMakersFolderBearsTheOrganisationNameThatStartUpSet) {
    // ApplicationNames is given another organisation and application name. The preferences and
    // databases paths follow the first of them.
    const testing_support::ApplicationNames names(QStringLiteral("Other Maker"),
                                                  QStringLiteral("Other"));
    commonWE::doSpecialFolders();
    EXPECT_EQ(pathOf(Session::SpecialFolderPreferences), path("data/Other Maker"));
    EXPECT_EQ(pathOf(Session::SpecialFolderDatabases), path("data/Other Maker/VLS Databases"));
    EXPECT_EQ(listedMessages(), QStringList());
}
