/*
 * Tests how the App object applies, saves and restores the settings shown in the preferences
 * window. AppFixture supplies the app, the settings path, the maker's folder and the floop sound
 * checks. Each test sets the shared WinPreferences window's boxes or presses its buttons, then
 * checks the play window singleton, the settings file on disk and the list of reported messages.
 * The write tests either spoil the application folder or cap the file size. They expect one
 * unexpected-error report naming App.writePreferences, with the bytes of the earlier file left
 * unchanged. Reading is tested with no file, where only the folders appear, and with a file
 * written by writePreferences after both singletons are released.
 */
#include "AppFixture.h"
#include "app/App.h"

#include "framework/CheckBox.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/PushButton.h"
#include "framework/Sound.h"
#include "play/Bopplet.h"
#include "framework/SpecialFolder.h"
#include "services/Catalogue.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"
#include "support/FileSizeLimit.h"
#include "support/Fixtures.h"
#include "support/QtPrinting.h"
#include "support/WithoutFileAccessOverride.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using testing_support::isUnexpectedError;
using testing_support::listedMessages;

namespace {

// The application object on a fresh account.
class AppPreferencesTest : public AppFixture {
protected:
    // The application's own folder inside the maker's folder. The read test expects start-up to
    // create it, and the write tests spoil it.
    QString applicationFolder() const { return makersFolder() + QStringLiteral("/Bopplet"); }
    // Always hands back the shared window, so the test changes the same boxes that the App reads
    // and writes.
    static WinPreferences& window() { return WinPreferences::instance(); }
};

} // namespace

TEST_F(AppPreferencesTest, OkAppliesTheBackgroundPlaysFloopWhenSoundsAreOnSavesAndHides) {
    const struct {
        bool black;
        bool sounds;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    // The third case has sounds off, to show that an OK click with sounds off plays nothing. The
    // cases run in turn on the same window, so each case also overwrites the file that the case
    // before it saved.
    for (const auto& [black, sounds] : cases) {
        // Floop is stopped first so that floopPlays and floopStaysSilent judge only the sound from
        // this OK click.
        stopFloop();
        window().showWindow();
        window().BlackBackground->setValue(black);
        window().PlaySounds->setValue(sounds);
        window().OK->click();
        const Bopplet& play = Bopplet::instance();
        EXPECT_EQ(play.hasBackColor(), black);
        // The colour is checked in both directions: clearing the box must give white, not just
        // leave the earlier black.
        EXPECT_EQ(play.backColor(), black ? QColor(Qt::black) : QColor(Qt::white));
        EXPECT_TRUE(sounds ? floopPlays() : floopStaysSilent()) << black;
        EXPECT_FALSE(window().isVisible());
        // The line count is the same after every OK whatever the values, so each save rewrites the
        // whole file and never appends to it.
        EXPECT_EQ(testing_support::readBytes(settingsPath()).count('\n'), 2028);
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(AppPreferencesTest, WipeAndHideHelpKeysActAtOnceAndSaveNothing) {
    // The box acts on the play window's command-key legend as soon as its value changes, with no
    // OK click.
    window().HideHelpKeys->setValue(true);
    EXPECT_TRUE(Bopplet::instance().CommandKeys->isHidden());
    window().HideHelpKeys->setValue(false);
    EXPECT_FALSE(Bopplet::instance().CommandKeys->isHidden());
    // This button plays floop but keeps the preferences window open, unlike OK in the test above.
    window().PushButton1->click();
    EXPECT_TRUE(floopPlays());
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(AppPreferencesTest, WithoutAFileStartUpChangesNothingAndPlaysNothingButMakesTheFolders) {
    // The mirror is read before getPreferences runs, so the test can show that a missing file
    // leaves it as it was.
    const bool soundsBefore = window().UIPlaySounds;
    m_app.getPreferences();
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(QFileInfo(applicationFolder()).isDir());
    EXPECT_FALSE(QFile::exists(settingsPath()));
    EXPECT_TRUE(floopStaysSilent());
    // With no file to apply, reading never creates the play window.
    EXPECT_FALSE(Bopplet::exists());
    EXPECT_EQ(window().UIPlaySounds, soundsBefore);
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(AppPreferencesTest, ASavedFileBringsBackTheBackgroundAndTheLegendAndPlaysFloopOnce) {
    window().BlackBackground->setValue(true);
    window().HideHelpKeys->setValue(true);
    window().PlaySounds->setValue(false);
    // The file is written with these three values, and then both singletons are released, so the
    // read below starts from fresh instances that can only get the values from the file.
    m_app.writePreferences();
    WinPreferences::release();
    Bopplet::release();

    // Reading recreates the play window so it can apply the saved background and hide its legend.
    m_app.getPreferences();
    EXPECT_TRUE(Bopplet::instance().hasBackColor());
    EXPECT_TRUE(Bopplet::instance().CommandKeys->isHidden());
    // The background line comes before the sound line, so the box is still checked then.
    EXPECT_TRUE(floopPlays());
    // The mirror ends false because the saved sound line is applied after floop has already
    // played.
    EXPECT_FALSE(window().UIPlaySounds);
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(AppPreferencesTest, AFolderThatCannotBeWrittenIsReportedAndThePreviousFileStaysAsItWas) {
    const struct {
        const char* what;
        std::function<void()> spoil;
        // Whether a settings file is still on disk once spoil has run. The second case deletes the
        // folder, and the file with it, before it writes a plain file in the folder's place.
        bool hasPreviousFile;
    } cases[] = {
        {"a read-only application folder",
         [this] {
             // The owner keeps read and search but loses write, so the old file can still be read
             // but no new file can be made in the folder.
             QFile::setPermissions(applicationFolder(),
                                   QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true},
        {"a file where the application folder belongs",
         [this] {
             // Removing the folder also removes the file written at the start of this round, so
             // this case has no earlier file to keep.
             QDir(applicationFolder()).removeRecursively();
             testing_support::writeBytes(applicationFolder(), "not a folder");
         },
         false},
        {"no known maker's folder", [] { Session::SpecialFolderPreferences.reset(); }, true},
    };
    // Each round writes a good file, spoils the folder, and then flips a box so that a write that
    // did get through would change the bytes.
    for (const auto& [what, spoil, hasPreviousFile] : cases) {
        m_app.writePreferences();
        spoil();
        // For the second case this read finds no file and gives empty bytes, which is what the
        // hasPreviousFile check below relies on.
        const QByteArray previous = testing_support::readBytes(settingsPath());
        testing_support::clearMessages();
        window().PlaySounds->setValue(!window().PlaySounds->value());
        {
            const testing_support::WithoutFileAccessOverride noOverride;
            m_app.writePreferences();
        }
        const QStringList messages = listedMessages();
        ASSERT_EQ(messages.size(), 1) << what;
        EXPECT_TRUE(isUnexpectedError(messages[0], QStringLiteral("Method: App.writePreferences")))
            << messages[0].toStdString();
        EXPECT_EQ(testing_support::readBytes(settingsPath()), previous) << what;
        EXPECT_EQ(previous.isEmpty(), !hasPreviousFile) << what;

        // Puts things right for the next round. Write permission comes back, a plain file sitting
        // where the folder belongs is removed, and the maker's folder handle is made again after
        // the third case reset it.
        QFile::setPermissions(applicationFolder(), QFileDevice::ReadOwner |
                                                       QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
        QFile::remove(applicationFolder());
        Session::SpecialFolderPreferences =
            framework::makeHandle<framework::FolderItem>(makersFolder());
    }
    // With the folder restored, a read reports nothing. Only a missing maker's folder handle makes
    // reading report one error that names App.getPreferences.
    testing_support::clearMessages();
    m_app.getPreferences();
    EXPECT_EQ(listedMessages(), QStringList());
    Session::SpecialFolderPreferences.reset();
    m_app.getPreferences();
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(isUnexpectedError(messages[0], QStringLiteral("Method: App.getPreferences")));
}

TEST_F(AppPreferencesTest, AWriteThatFailsPartWayLeavesThePreviousFileAsItWas) {
    m_app.writePreferences();
    const QByteArray previous = testing_support::readBytes(settingsPath());
    // The full line count shows that the first write is whole before any size limit is applied.
    ASSERT_EQ(previous.count('\n'), 2028);
    // Within the first line, the leading filler, and the trailing filler.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}, rlim_t{60000}, rlim_t{200000}}) {
        testing_support::clearMessages();
        window().PlaySounds->setValue(!window().PlaySounds->value());
        {
            // A file cannot grow past this limit while diskFull is in scope, so the write fails
            // partway. With a limit of zero it fails at the very first byte.
            const testing_support::FileSizeLimit diskFull(limit);
            m_app.writePreferences();
        }
        const QStringList messages = listedMessages();
        ASSERT_EQ(messages.size(), 1) << limit;
        EXPECT_TRUE(isUnexpectedError(messages[0], QStringLiteral("Method: App.writePreferences")));
        EXPECT_EQ(testing_support::readBytes(settingsPath()), previous) << limit;
        // Hidden files are listed too, and only the settings file remains, so a failed write
        // leaves no partial or temporary file behind.
        EXPECT_EQ(QDir(applicationFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"VLS.pref"})
            << limit;
    }
}
