/*
 * Tests that settings::writeSettingsFile and settings::readSettingsFile carry the WinPreferences
 * window's state through a scrambled file in a temporary folder. Each test compares windowState
 * snapshots and the calls that FakeHost records. SetUp wires the host's writePreferences to a real
 * save, and TearDown releases the window singleton so the next test starts from the layout. Saves
 * that must fail run in a forked child through failureAfter, so mounts, limits and dropped rights
 * end with that child. The race tests use a thread, posted key events or a second process to hold
 * the file open while a save or read runs.
 */
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

#include "FakeHost.h"
#include "WindowState.h"
#include "framework/FolderItem.h"
#include "framework/Guard.h"
#include "framework/PushButton.h"
#include "framework/TextOutputStream.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "services/SettingsScrambler.h"
#include "settings/WinPreferences.h"
#include "support/FileSizeLimit.h"
#include "support/Fixtures.h"
#include "support/QtPrinting.h"
#include "support/WithoutFileAccessOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

using testing_support::FakeHost;
using testing_support::windowState;

namespace {

using State = std::map<QString, QString>;

// The reader skips this many leading lines, and the writer puts this many before and after the key
// lines. With the 28 layout key lines, a save therefore holds 1000 + 28 + 1000 = 2028 lines.
constexpr int fillerLines = 1000;

// The key lines of a window as the layout leaves it, in file order.
const QList<QByteArray> layoutKeyLines = {
    "BlackBackground=False",
    "HideHelpKeys=False",
    "DisplayBibleVerses=False",
    "OldTestament=True",
    "NewTestament=True",
    "DisplayPeoplesNames=False",
    "DisplayCityNames=False",
    "DisplayCityNamesCountry=United States of America",
    "DisplayStateNames=False",
    "DisplayStateNamesCountry=United States of America",
    "DisplayCountryNames=False",
    "ForeignLanguageWords=False",
    "ForeignLanguageWordsDictionary=English",
    "PlaySounds=True",
    "DisplayPictures=True",
    "DisplayShapes=True",
    "DisplayLetters=True",
    "ActualLetters=False",
    "RotateLetters=False",
    "DisplayEquations=False",
    "DisplayEquationsPlus=True",
    "DisplayEquationsMinus=True",
    "DisplayEquationsTimes=True",
    "DisplayEquationsDivide=True",
    "DisplayEquationsAnswers=True",
    "DisplayHTMLtags=False",
    "DisplayASCIISymbols=False",
    "DisplayMorseCode=False",
};

// The exit code of a child process that could not spoil its folder as asked.
constexpr int notSpoiled = 77;

// Runs spoil, then save, in a child process, so that what spoil changes (a mount in a mount
// namespace of its own, a lowered limit, dropped capabilities) goes with the child. Answers the
// message of the failure that save threw, "no failure" when it threw none, and nullopt when the
// system did not let spoil do its work (a mount needs privileges).
std::optional<QString> failureAfter(const std::function<bool()>& spoil,
                                    const std::function<void()>& save) {
    // The child writes the failure message into channel[1], and the parent reads it from
    // channel[0].
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe to the child");
    // The work is forked rather than threaded because unshare, chmod-based rights and resource
    // limits would otherwise stay with the test process.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // A save that hangs ends with the child rather than holding the test up.
        ::alarm(60);
        // A false spoil means the system refused, and exit code 77 tells the parent to report
        // nullopt rather than a failure.
        if (!spoil())
            ::_exit(notSpoiled);
        QByteArray message = "no failure";
        // Only framework::RuntimeException is caught; any other exception ends the child
        // abnormally, and the parent then reports its status.
        try {
            save();
        } catch (const framework::RuntimeException& failure) {
            message = failure.message().toUtf8();
        }
        // _exit skips the exit handlers and destructors inherited from the parent, which belong to
        // the test process.
        const bool sent = ::write(channel[1], message.constData(), message.size()) ==
                          static_cast<ssize_t>(message.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    // The parent closed its write end above, so the read loop ends at end of file once the child
    // exits.
    QByteArray message;
    char block[1024];
    for (ssize_t got; (got = ::read(channel[0], block, sizeof block)) > 0;)
        message.append(block, got);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The status check comes before the message is used: an alarm or a crash leaves a partial or
    // empty message that must not be mistaken for a failure text.
    if (WIFEXITED(status) && WEXITSTATUS(status) == notSpoiled)
        return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the saving process ended with status %1").arg(status);
    return QString::fromUtf8(message);
}

// A file system of its own at folder, seen by this process alone.
bool mountPrivately(const QString& folder, unsigned long flags, const char* options) {
    // Making "/" recursively private after unshare keeps the tmpfs mount from propagating back to
    // the parent's namespace. All three calls need mount privileges, and any refusal yields false.
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", flags, options) == 0;
}

// Every test shares one temporary folder holding VLS.pref and one FakeHost whose calls list shows
// what a read or an OK reported to the application.
class SettingsFileTest : public ::testing::Test {
protected:
    // The steps run in this order: the failure reporter is installed, old messages are cleared,
    // and then the host's writePreferences is made to save the current window into file().
    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        m_host.onWrite = [this] { settings::writeSettingsFile(window(), file()); };
    }
    // Releasing the singleton discards every change a test made to the window, so later tests see
    // the layout again.
    void TearDown() override {
        WinPreferences::release();
        framework::setFailureReporter({});
    }

    static WinPreferences& window() { return WinPreferences::instance(); }
    // A window as the layout leaves it, as at start-up.
    static WinPreferences& freshWindow() {
        WinPreferences::release();
        return window();
    }
    framework::FolderItem file() const {
        return framework::FolderItem(m_folder.filePath(QStringLiteral("VLS.pref")));
    }
    // Clearing calls first means each check after read() sees only the host calls that this read
    // made.
    void read() {
        m_host.calls.clear();
        settings::readSettingsFile(window(), file());
    }
    // A file that ends with a line ending splits into one trailing empty element, which is why the
    // line counts below add 1.
    QList<QByteArray> fileLines() const {
        return testing_support::readBytes(file().path()).split('\n');
    }
    // A settings file of the given filler lines, then the given plain key lines, scrambled.
    void writeFile(const QList<QByteArray>& keyLines, int filler = fillerLines) const {
        // The filler lines stay plain "filler" and only the key lines are scrambled. With the
        // default filler of 1000, every key line lands past the lines the reader skips.
        QByteArray content;
        for (int line = 0; line < filler; ++line)
            content += "filler\n";
        for (const QByteArray& line : keyLines)
            content += commonWE::getEncryptSimple(line) + '\n';
        // A fatal assertion here returns only from writeFile, not from the calling test.
        ASSERT_TRUE(testing_support::writeBytes(file().path(), content));
    }

    QTemporaryDir m_folder;
    FakeHost m_host;
};

} // namespace

// Every box is set to the opposite of its table value and three lists are moved. The ASSERT_NE
// below proves the fresh window really differs, so the final equality cannot pass by accident.
TEST_F(SettingsFileTest, AWriteThenAReadRestoresEveryControlAndMirror) {
    WinPreferences& written = window();
    for (const auto& entry : testing_support::preferenceBoxes)
        (written.*entry.box)->setValue(!entry.checked);
    written.DisplayCityNamesCountry->setListIndex(4);
    written.DisplayStateNamesCountry->setListIndex(0);
    written.ForeignLanguageWordsDictionary->setListIndex(13);
    const State expected = windowState(written);
    settings::writeSettingsFile(written, file());

    freshWindow();
    ASSERT_NE(windowState(window()), expected);
    read();
    EXPECT_EQ(windowState(window()), expected);
    // Flipping every box leaves the background checked and the help keys hidden, so the read
    // reports exactly these two states to the host.
    EXPECT_EQ(m_host.calls, (QStringList{"black", "legend hidden"}));
}

TEST_F(SettingsFileTest, TheFileHoldsTheKeyLinesScrambledBetweenTwoBlocksOfFiller) {
    settings::writeSettingsFile(window(), file());
    QList<QByteArray> lines = fileLines();
    // takeLast removes the empty element after the final line ending. The remaining 2028 lines are
    // 1000 filler, 28 key lines and 1000 filler.
    ASSERT_EQ(lines.takeLast(), QByteArray()) << "the last line has its line ending too";
    ASSERT_EQ(lines.size(), 2028);
    QList<QByteArray> keyLines;
    for (const QByteArray& line : lines.mid(fillerLines, layoutKeyLines.size()))
        keyLines << commonWE::getDecryptSimple(line);
    EXPECT_EQ(keyLines, layoutKeyLines);

    // After the key lines are removed, the 2000 filler lines remain. Each must hold 1 to 255 bytes
    // between 33 and 255, so no blank, control byte or line ending appears.
    lines.remove(fillerLines, layoutKeyLines.size());
    for (const QByteArray& line : lines) {
        const QString text = QString::fromLatin1(line);
        ASSERT_TRUE(text.size() >= 1 && text.size() <= 255) << line.constData();
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() >= 33 && c.unicode() <= 255;
        })) << line.constData();
    }
}

// Each case starts from a fresh window, writes its key lines after 1000 filler lines, and expects
// the layout snapshot with only the listed entries changed. Keys and values match in any letter
// case, and a later line overrides an earlier one. In the duplicate case, DisplayShapes=TRUE
// undoes the earlier False and leaves shapes as laid out. A line with a stray blank, a carriage
// return or a bad value changes nothing at all. An unknown or empty list value leaves the list at
// its row but is still kept verbatim in the UI mirror.
TEST_F(SettingsFileTest, WellFormedKeyLinesApplyInFileOrderAndEveryOtherLineIsIgnored) {
    const struct {
        const char* what;
        QList<QByteArray> keyLines;
        State changes;
        QStringList calls = {};
    } cases[] = {
        {"small letters",
         {"playsounds=false"},
         {{"PlaySounds", "unchecked"}, {"UIPlaySounds", "false"}}},
        {"capitals and a later duplicate",
         {"PLAYSOUNDS=FALSE", "DisplayShapes=False", "displayshapes=TRUE", "PlaySounds=False"},
         {{"PlaySounds", "unchecked"}, {"UIPlaySounds", "false"}}},
        {"blanks, other values and garbled keys",
         {" PlaySounds=False", "PlaySounds=False ", "PlaySounds=No", "PlaySounds=",
          "PlaySoundsFalse", "Play Sounds=False", "PlaySounds=False\r", "Sounds=False"},
         {}},
        {"a letter that is only a capital K when decoded and folded",
         {"HideHelp\xE2\x84\xAA"
          "eys=True",
          "PlayS\xC5\xBF"
          "unds=False"},
         {}},
        {"a country that names no row",
         {"DisplayCityNamesCountry=Atlantis"},
         {{"DisplayCityNamesCountry", "England, disabled"},
          {"UIDisplayCityNamesCountry", "Atlantis"}}},
        {"a row named in other letter case",
         {"displaycitynamescountry=wales"},
         {{"DisplayCityNamesCountry", "Wales, disabled"}, {"UIDisplayCityNamesCountry", "wales"}}},
        {"an empty language",
         {"ForeignLanguageWordsDictionary="},
         {{"ForeignLanguageWordsDictionary", "Danish, disabled"},
          {"UIForeignLanguageWordsDictionary", ""}}},
        {"a value that is no UTF-8", {"DisplayStateNamesCountry=\xFF\xFE\xC3"}, {}},
        {"a value whose last character is cut off",
         {"DisplayCityNamesCountry=Wales", "DisplayCityNamesCountry=Wal\xC3",
          "DisplayStateNamesCountry=\xE2\x84"},
         {{"DisplayCityNamesCountry", "Wales, disabled"}, {"UIDisplayCityNamesCountry", "Wales"}}},
        {"a parent that enables its dependants",
         {"DisplayBibleVerses=True", "NewTestament=False"},
         {{"DisplayBibleVerses", "checked"},
          {"UIDisplayBibleVerses", "true"},
          {"OldTestament", "checked"},
          {"NewTestament", "unchecked"},
          {"UINewTestament", "false"}}},
        {"a disabled box",
         {"DisplayEquationsPlus=False"},
         {{"DisplayEquationsPlus", "unchecked, disabled"}, {"UIDisplayEquationsPlus", "false"}}},
        {"the background", {"BlackBackground=True"}, {{"BlackBackground", "checked"}}, {"black"}},
        {"the help keys", {"HideHelpKeys=True"}, {{"HideHelpKeys", "checked"}}, {"legend hidden"}},
    };
    // A case gives calls only when it expects host calls; every other case expects the empty
    // default.
    for (const auto& [what, keyLines, changes, calls] : cases) {
        State expected = windowState(freshWindow());
        for (const auto& [name, value] : changes)
            expected[name] = value;
        writeFile(keyLines);
        read();
        EXPECT_EQ(windowState(window()), expected) << what;
        EXPECT_EQ(m_host.calls, calls) << what;
    }
}

// With no filler, 0, 1, 999 or 1000 key lines all fall inside the skipped leading lines, so none
// applies and the host hears nothing. Reading a missing file must not create it either.
TEST_F(SettingsFileTest, AFileOf1000LinesOrFewerOrNoFileAppliesNothing) {
    const State layout = windowState(window());
    const QList<QByteArray> allOff(fillerLines, "DisplayShapes=False");
    for (const int lines : {0, 1, 999, 1000}) {
        writeFile(allOff.mid(0, lines), 0);
        read();
        EXPECT_EQ(windowState(window()), layout) << lines;
        EXPECT_EQ(m_host.calls, QStringList()) << lines;
    }
    QFile::remove(file().path());
    read();
    EXPECT_EQ(windowState(window()), layout);
    EXPECT_FALSE(file().exists());
}

TEST_F(SettingsFileTest, ANamedPipeReadsAsNoFileWithoutWaitingAndASaveReplacesIt) {
    const QByteArray pipe = QFile::encodeName(file().path());
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Should the reader wait for a writer, one comes after a while, so that the test ends.
    std::mutex mutex;
    std::condition_variable readerDone;
    bool done = false;
    bool readerWaited = false;
    // The writer waits up to 5 seconds for the read to finish. If it doesn't, the writer records
    // that the reader blocked and keeps opening the write end of the pipe, which releases a reader
    // stuck in open. A non-blocking open fails while no reader is there, so it cannot block
    // itself.
    std::thread writer([&] {
        std::unique_lock lock(mutex);
        if (readerDone.wait_for(lock, std::chrono::seconds(5), [&] { return done; }))
            return;
        readerWaited = true;
        while (!done) {
            if (const int end = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK); end >= 0)
                ::close(end);
            readerDone.wait_for(lock, std::chrono::milliseconds(50));
        }
    });
    const State layout = windowState(window());
    EXPECT_NO_THROW(read());
    {
        const std::lock_guard lock(mutex);
        // done is set under the mutex before notifying, so the writer's predicate cannot miss it.
        done = true;
    }
    readerDone.notify_all();
    writer.join();
    EXPECT_FALSE(readerWaited);
    EXPECT_EQ(windowState(window()), layout);
    EXPECT_EQ(m_host.calls, QStringList());

    // A save after the pipe must leave a regular file with the full 2029 split elements, that is
    // 2028 lines plus the trailing empty one.
    settings::writeSettingsFile(window(), file());
    EXPECT_TRUE(QFileInfo(file().path()).isFile());
    EXPECT_EQ(fileLines().size(), 2 * fillerLines + layoutKeyLines.size() + 1);
}

TEST_F(SettingsFileTest, AnyBytesAtAllAreReadToTheEndApplyingOnlyWellFormedKeyLines) {
    // A fixed seed makes the megabyte of garbage the same on every run, so a failure can be
    // repeated.
    std::mt19937 random(20260101);
    QByteArray garbage(1 << 20, '\0');
    std::generate(garbage.begin(), garbage.end(), [&] { return static_cast<char>(random()); });
    const QByteArray keyLine = commonWE::getEncryptSimple("DisplayShapes=False");
    constexpr qint64 hugeLineBytes = 100LL * 1024 * 1024;
    // Both cases append to a file of 1000 filler lines, so the key line lies past the skipped
    // lines. Only it may change anything, which leaves DisplayShapes unchecked with its mirror
    // false.
    const struct {
        const char* what;
        std::function<void(QFile&)> write;
    } cases[] = {
        {"binary garbage, then a key line without a line ending",
         [&](QFile& out) { out.write(garbage + '\n' + keyLine); }},
        {"a line of 100 MB, then a key line",
         [&](QFile& out) {
             // Made sparse, so the test writes little but reads it all.
             out.resize(out.size() + hugeLineBytes);
             // The write goes to the new end, after the 100 MB of zero bytes that resize added as
             // one long line.
             out.seek(out.size());
             out.write('\n' + keyLine + '\n');
         }},
    };
    const State layout = windowState(window());
    State expected = layout;
    expected[QStringLiteral("DisplayShapes")] = QStringLiteral("unchecked");
    expected[QStringLiteral("UIDisplayShapes")] = QStringLiteral("false");
    for (const auto& [what, write] : cases) {
        freshWindow();
        writeFile({});
        QFile out(file().path());
        ASSERT_TRUE(out.open(QIODevice::Append));
        write(out);
        out.close();
        read();
        EXPECT_EQ(windowState(window()), expected) << what;
    }
}

// Another window is shown first so the preferences window is not the only one. The onWrite counter
// tracks nesting: deepest stays 1 unless a save starts inside another save.
TEST_F(SettingsFileTest, NoKeyPressOrSecondOkGetsInWhileTheFileIsWritten) {
    framework::Window play;
    play.show();
    window().showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    int writing = 0;
    int deepest = 0;
    m_host.onWrite = [&] {
        deepest = std::max(deepest, ++writing);
        settings::writeSettingsFile(window(), file());
        --writing;
    };
    // A second OK by the Return key, waiting while the first OK writes the file.
    QCoreApplication::postEvent(&window(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
    // The Return press is queued before the click, and processEvents delivers it only after OK has
    // finished. The single "write" in calls shows the late Return did not save a second time.
    window().OK->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(m_host.calls, (QStringList{"white", "write"}));
}

// Each case spoils the folder in a child, saves there, and expects one plain message naming the
// settings file. A failed save must leave the folder empty, or hold only the link in the link
// case, and the linked file must keep "old\n".
TEST_F(SettingsFileTest, ASaveThatFailsSaysWhyInPlainWords) {
    const QString folder = m_folder.path();
    const QTemporaryDir dotfiles;
    const QString kept = dotfiles.filePath(QStringLiteral("bopplet.pref"));
    ASSERT_TRUE(testing_support::writeBytes(kept, "old\n"));
    // Root writes anywhere unless it gives the right up; the child ends with it.
    const auto withoutWriting = [](const QString& folder) {
        // The static is built inside the child, so its dropped override ends with that child, as
        // the comment above says.
        static const testing_support::WithoutFileAccessOverride noOverride;
        return ::chmod(QFile::encodeName(folder).constData(), 0555) == 0 && noOverride.isActive();
    };
    const struct {
        const char* what;
        std::function<bool()> spoil;
        QString failure;
    } cases[] = {
        {"a full disc", [&] { return mountPrivately(folder, 0, "size=16k"); },
         "could not write the settings file \"%1\": there is no space left on the disc"},
        {"a read-only disc", [&] { return mountPrivately(folder, MS_RDONLY, "size=16k"); },
         "could not create the settings file \"%1\": the folder may not be written"},
        {"a folder without permission to write", [&] { return withoutWriting(folder); },
         "could not create the settings file \"%1\": the folder may not be written"},
        {"a file larger than the system allows",
         [] {
             // The size limit of 1000 bytes is set in the child, and the 2028-line file cannot fit
             // within it.
             static const testing_support::FileSizeLimit limit(1000);
             return true;
         },
         "could not write the settings file \"%1\": the file would be larger than the system "
         "allows"},
        {"a link into a folder without permission to write",
         [&] { return QFile::link(kept, file().path()) && withoutWriting(dotfiles.path()); },
         QStringLiteral("could not create the settings file \"%1\": the folder \"%2\" may not be "
                        "written")
             .arg(QStringLiteral("%1"), dotfiles.path())},
    };
    // Cases the system refused are gathered here, and the test is skipped after all the others
    // have been checked.
    QStringList notTried;
    for (const auto& [what, spoil, expected] : cases) {
        const std::optional<QString> failure =
            failureAfter(spoil, [this] { settings::writeSettingsFile(window(), file()); });
        // Permissions and links belong to the folders, not to the child.
        for (const QString& spoiled : {folder, dotfiles.path()})
            ::chmod(QFile::encodeName(spoiled).constData(), 0700);
        // The listing includes hidden entries, so a leftover dot-named file from the failed save
        // would also show up.
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const bool linked = QFileInfo(file().path()).isSymLink();
        QFile::remove(file().path());
        if (!failure) {
            notTried << QString::fromUtf8(what);
            continue;
        }
        EXPECT_EQ(*failure, QString(expected).arg(file().path())) << what;
        const bool throughLink = expected.contains(dotfiles.path());
        EXPECT_EQ(left, throughLink ? QStringList{"VLS.pref"} : QStringList()) << what;
        EXPECT_EQ(linked, throughLink) << what;
        EXPECT_EQ(testing_support::readBytes(kept), QByteArray("old\n")) << what;
    }
    if (!notTried.isEmpty())
        GTEST_SKIP() << "The system did not let the test make "
                     << notTried.join(", ").toStdString();
}

// A second process holds the file open through a TextOutputStream while this one saves. If the
// holder closes within an eighth of otherWriteWait, the save waits and then writes the full file.
// If it holds on, the save gives up with a message and leaves "other\n" untouched.
TEST_F(SettingsFileTest, ASaveWaitsForAnotherCopysSaveAndSaysNothingUnlessThatOneGoesOnTooLong) {
    const struct {
        const char* what;
        bool otherEndsSoon;
        const char* failure;
    } cases[] = {
        {"the other save ends soon", true, nullptr},
        {"the other save goes on", false,
         "could not create the settings file \"%1\": another save of the file is under way"},
    };
    for (const auto& [what, otherEndsSoon, expected] : cases) {
        QFile::remove(file().path());
        // The held pipe tells the parent the other copy has the file open. The released pipe keeps
        // that copy waiting until the parent closes its write end.
        int held[2];
        int released[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(released), 0);
        const pid_t other = ::fork();
        if (other == 0) {
            // Should the test go wrong, the other copy ends all the same.
            ::alarm(60);
            ::close(held[0]);
            ::close(released[1]);
            framework::Handle<framework::TextOutputStream> stream =
                framework::TextOutputStream::create(file());
            if (stream.isNil() || ::write(held[1], "h", 1) != 1)
                ::_exit(1);
            stream->writeLine("other");
            char ignored = 0;
            if (otherEndsSoon)
                std::this_thread::sleep_for(framework::TextOutputStream::otherWriteWait / 8);
            else
                (void)::read(released[0], &ignored, 1);
            ::_exit(stream->close() ? 0 : 2);
        }
        ::close(held[1]);
        ::close(released[0]);
        char signal = 0;
        // Waiting for the "h" byte ensures the save starts only after the other copy holds the
        // file.
        ASSERT_EQ(::read(held[0], &signal, 1), 1) << what;
        std::optional<QString> failure;
        try {
            settings::writeSettingsFile(window(), file());
        } catch (const framework::RuntimeException& thrown) {
            failure = thrown.message();
        }
        ::close(released[1]);
        ::close(held[0]);
        // The other copy exits 0 only if its own close succeeded, so a save that broke its stream
        // shows up here.
        int status = 0;
        ASSERT_EQ(::waitpid(other, &status, 0), other) << what;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
        if (expected == nullptr) {
            EXPECT_EQ(failure, std::nullopt) << what;
            EXPECT_EQ(fileLines().size(), 2 * fillerLines + layoutKeyLines.size() + 1) << what;
        } else {
            EXPECT_EQ(failure, QString::fromUtf8(expected).arg(file().path())) << what;
            EXPECT_EQ(testing_support::readBytes(file().path()), QByteArray("other\n")) << what;
        }
    }
}

// The settings file is a link to a file in another folder. The save must write through the link:
// the link remains, its target gets all 2028 lines, and a read through the link restores the
// window.
TEST_F(SettingsFileTest, ASettingsFileThatLinksToAParentsDotfilesIsSavedThereAndReadBack) {
    const QTemporaryDir dotfiles;
    const QString kept = dotfiles.filePath(QStringLiteral("bopplet.pref"));
    ASSERT_TRUE(testing_support::writeBytes(kept, "old\n"));
    ASSERT_TRUE(QFile::link(kept, file().path()));
    window().PlaySounds->setValue(false);
    window().ForeignLanguageWordsDictionary->setListIndex(3);
    const State expected = windowState(window());
    settings::writeSettingsFile(window(), file());

    EXPECT_EQ(QFileInfo(file().path()).symLinkTarget(), kept);
    EXPECT_EQ(testing_support::readBytes(kept).count('\n'), 2028);
    freshWindow();
    read();
    EXPECT_EQ(windowState(window()), expected);
}
