/*
 * Tests TextOutputStream::create, writeLine and close on real temporary folders, checking each
 * file's bytes and each folder's entries afterwards. The tests expect a write to go to a hidden
 * temporary beside the file, named with ".saving" or a dashed form of it, and the target to stay
 * unchanged until close. On that basis they check that the old file survives an unclosed stream, a
 * killed process or a rival stream. They also check that symbolic links are written through and
 * that whatever already holds the temporary name is neither followed nor harmed. Death tests run
 * their body in a forked child, where the rename override below kills the process just as the new
 * file would replace the old one.
 */
#include "framework/TextOutputStream.h"

#include "framework/FolderItem.h"
#include "support/Fixtures.h"
#include "support/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

using framework::FolderItem;
using framework::TextOutputStream;
using testing_support::readBytes;

namespace {

// Set in a child process that is to die as a write puts its new file in place.
std::atomic<bool> g_killAtRename = false;

// Every name in the folder except . and .., hidden and system entries included, so that a stray
// temporary, pipe or link left beside the file shows up in a comparison.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The link holds target exactly as given, relative or absolute; the result is false when symlink()
// fails, for instance when something already exists at at.
bool makeLink(const QString& target, const QString& at) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// What a symbolic link holds, as it was made; empty for anything else.
QString linkText(const QString& path) {
    char text[4096];
    // readlink does not end the text with a zero byte, so the length it returns bounds the
    // QByteArray built from the buffer.
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

mode_t permissions(const QString& path) {
    struct stat status {};
    // stat follows links, so this is the mode of what the path finally names: permission, set-id
    // and sticky bits, or 0 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the process's umask while it lives.
class UmaskSetting final {
public:
    // umask returns the mask it replaces, which the destructor puts back.
    explicit UmaskSetting(mode_t mask) : m_saved(::umask(mask)) {}
    ~UmaskSetting() { ::umask(m_saved); }
    UmaskSetting(const UmaskSetting&) = delete;
    UmaskSetting& operator=(const UmaskSetting&) = delete;

private:
    mode_t m_saved;
};

// What writeWithDeadline saw: whether create gave a stream, what close returned, and the failure
// text from create or, once a stream exists, from the stream itself.
struct WriteOutcome {
    bool created = false;
    bool closed = false;
    QString failure;
    // The write was still going at the deadline: it waited on the named pipe.
    bool waited = false;
};

// Writes content to file on a thread of its own. A write that waits on a named pipe at pipe
// would never end by itself: after a deadline far beyond any real write the pipe is opened and
// read from until the write ends, so that such a write fails the test instead of hanging it.
WriteOutcome writeWithDeadline(const FolderItem& file, const QByteArray& content,
                               const QString& pipe) {
    // outcome and done are shared with the writer thread; done is atomic so that the polling loop
    // sees it change, and outcome is read only after join.
    WriteOutcome outcome;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        QString failure;
        // create reports through failure why it gave no stream, so writeLine and close are only
        // called when a stream came back.
        framework::Handle<TextOutputStream> stream = TextOutputStream::create(file, &failure);
        outcome.created = !stream.isNil();
        if (stream) {
            stream->writeLine(content);
            outcome.closed = stream->close();
            failure = stream->failure();
        }
        outcome.failure = failure;
        done = true;
    });
    // Polls every 5 ms for up to 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!done) {
        outcome.waited = true;
        // Opening the pipe for reading, without blocking, lets a writer blocked on opening it for
        // writing go on; the reads then drain what it writes, so it cannot block on a full pipe
        // either.
        const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
        char drained[4096];
        while (!done)
            (void)::read(reader, drained, sizeof drained);
        ::close(reader);
    }
    // The thread captures outcome and done by reference, so it has to be joined before they go out
    // of scope.
    writer.join();
    return outcome;
}

} // namespace

// Stands in for the C library's rename() in this program, so that a death test dies at the one
// moment of a write that nothing else can stop it at.
extern "C" int rename(const char* from, const char* to) noexcept {
    // g_killAtRename is set only inside death-test bodies, so only the forked child dies; in the
    // parent every call passes straight through.
    if (g_killAtRename)
        std::raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    // RTLD_NEXT finds the next definition of rename after this one in lookup order, the C
    // library's; the static looks it up once, on the first call.
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

// Bytes go out unchanged, zero, carriage return and 0xff included, each line followed by one line
// feed: 5+1, 0+1 and 3+1 bytes make the 11 expected.
TEST(TextOutputStream, WritesEveryByteOfEveryLineFollowedByALineFeed) {
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("out")));
    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    for (const QByteArray& line : {QByteArray("plain"), QByteArray(), QByteArray("\x00\r\xff", 3)})
        stream->writeLine(line);
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("plain\n\n\x00\r\xff\n", 11));
}

TEST(TextOutputStream, TheOldFileStaysUntilTheNewOneIsClosed) {
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("settings")));
    ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
    {
        // abandoned is destroyed at the closing brace without close, and its line must never reach
        // the file.
        framework::Handle<TextOutputStream> abandoned = TextOutputStream::create(file);
        abandoned->writeLine("new");
        EXPECT_EQ(readBytes(file.path()), QByteArray("old\n"));
    }
    EXPECT_EQ(readBytes(file.path()), QByteArray("old\n"));
    // QDir::Files without QDir::Hidden leaves out dot-named entries, so this shows only that no
    // other visible file appeared.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"settings"});

    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    stream->writeLine("new");
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("new\n"));
}

// With no "none" folder under the temporary folder, create gives a nil handle rather than making
// the folder.
TEST(TextOutputStream, AFolderThatDoesNotExistGivesNoStream) {
    const QTemporaryDir folder;
    EXPECT_TRUE(
        TextOutputStream::create(FolderItem(folder.filePath(QStringLiteral("none/file")))).isNil());
}

TEST(TextOutputStream, AWriteKilledAsItPutsItsFileInPlaceLeavesOneFileThatTheNextWriteTakesOver) {
    // The fast style forks at EXPECT_EXIT, so the child setting g_killAtRename leaves the parent's
    // copy false.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("VLS.pref")));
    ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
    const auto entries = [&] {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // Three killed writes in a row: each must leave the old content, and the folder may hold at
    // most the file and one leftover, so kills do not pile up temporaries.
    for (int kill = 1; kill <= 3; ++kill) {
        // The child writes, arms the kill and closes; close reaches rename and the child dies by
        // SIGKILL, which the matcher requires.
        EXPECT_EXIT(
            {
                framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
                stream->writeLine("killed " + QByteArray::number(kill));
                g_killAtRename = true;
                stream->close();
            },
            ::testing::KilledBySignal(SIGKILL), "");
        EXPECT_EQ(readBytes(file.path()), QByteArray("old\n")) << kill;
        EXPECT_LE(entries().size(), 2) << kill << ": " << entries().join(u' ').toStdString();
    }
    // An ordinary write after the kills replaces the file and leaves no other entry, so the last
    // leftover is cleared.
    framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
    stream->writeLine("new");
    ASSERT_TRUE(stream->close());
    EXPECT_EQ(readBytes(file.path()), QByteArray("new\n"));
    EXPECT_EQ(entries(), QStringList{"VLS.pref"});
}

TEST(TextOutputStream, ASecondStreamWaitsForTheFirstAndIsRefusedOnlyWhenTheFirstWritesOnTooLong) {
    // A generous deadline for a refusal that the wait of about a second should bring.
    constexpr std::chrono::seconds refusedWriteDeadline{3};
    const QTemporaryDir folder;
    const FolderItem file(folder.filePath(QStringLiteral("settings")));
    const struct {
        const char* what;
        bool firstCloses;
        QByteArray expected;
    } cases[] = {
        {"the first closes soon", true, "second\n"},
        {"the first writes on", false, "first\n"},
    };
    // In the first case the first stream closes after an eighth of otherWriteWait, so the second
    // create gets its stream; in the second the first closes only after the second create has
    // returned, so the second is refused and "first" is what the file holds.
    for (const auto& [what, firstCloses, expected] : cases) {
        framework::Handle<TextOutputStream> first = TextOutputStream::create(file);
        ASSERT_FALSE(first.isNil()) << what;
        first->writeLine("first");
        std::atomic<bool> secondDone = false;
        // first is captured by reference and closed on this thread, either after the short sleep
        // or once secondDone shows that the second create has returned.
        std::thread closer([&, closesSoon = firstCloses] {
            if (closesSoon)
                std::this_thread::sleep_for(TextOutputStream::otherWriteWait / 8);
            else
                while (!secondDone)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            (void)first->close();
        });
        QString failure;
        const auto start = std::chrono::steady_clock::now();
        framework::Handle<TextOutputStream> second = TextOutputStream::create(file, &failure);
        // How long create was held up by the first stream.
        const auto waited = std::chrono::steady_clock::now() - start;
        secondDone = true;
        closer.join();
        // A stream comes back exactly when the first stream closed within the wait.
        EXPECT_EQ(second.isNil(), !firstCloses) << what;
        if (second) {
            second->writeLine("second");
            EXPECT_TRUE(second->close()) << what;
        } else {
            EXPECT_EQ(failure, QStringLiteral("another save of the file is under way")) << what;
            // Refused only once the whole wait is over, and then at once: the caller, often the
            // event loop's thread, is held for a moment, never for seconds on end.
            EXPECT_GE(waited, TextOutputStream::otherWriteWait) << what;
            EXPECT_LT(waited, refusedWriteDeadline) << what;
        }
        EXPECT_EQ(readBytes(file.path()), expected) << what;
        // Either way only settings is left, hidden entries included, so neither stream leaves a
        // temporary behind.
        EXPECT_EQ(entries(folder.path()), QStringList{"settings"}) << what;
    }
}

TEST(TextOutputStream, AFileThatIsASymbolicLinkIsWrittenThroughAndStaysALink) {
    // Each case links "VLS.pref" in home towards "prefs" in dots, the parent's dotfiles.
    const struct {
        const char* what;
        std::function<bool(const QString& home, const QString& dots)> link;
        bool targetExists = true;
    } cases[] = {
        {"a link to a file in another folder",
         [](const QString& home, const QString& dots) {
             return makeLink(dots + "/prefs", home + "/VLS.pref");
         }},
        {"a chain of links, some of them relative",
         [](const QString& home, const QString& dots) {
             // VLS.pref leads to chain, relative to home; chain leads to dots/middle, absolute;
             // middle leads to prefs, relative to dots.
             return makeLink("chain", home + "/VLS.pref") &&
                    makeLink(dots + "/middle", home + "/chain") &&
                    makeLink("prefs", dots + "/middle");
         }},
        {"a link through a linked folder",
         [](const QString& home, const QString& dots) {
             // home/dots links to the dots folder, and VLS.pref reaches prefs through it by a
             // relative path.
             return makeLink(dots, home + "/dots") && makeLink("dots/prefs", home + "/VLS.pref");
         }},
        {"a link to a file that is not there yet",
         [](const QString& home, const QString& dots) {
             return makeLink(dots + "/prefs", home + "/VLS.pref");
         },
         false},
    };
    for (const auto& [what, link, targetExists] : cases) {
        const QTemporaryDir home;
        const QTemporaryDir dots;
        const QString target = dots.filePath(QStringLiteral("prefs"));
        if (targetExists) {
            ASSERT_TRUE(testing_support::writeBytes(target, "old\n")) << what;
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0) << what;
        }
        ASSERT_TRUE(link(home.path(), dots.path())) << what;
        const QString linkPath = home.filePath(QStringLiteral("VLS.pref"));
        // Recorded before the write, so the checks below show the link itself was neither replaced
        // nor rewritten.
        const QString linkTarget = linkText(linkPath);
        const QStringList homeEntries = entries(home.path());
        const QStringList dotsEntries = entries(dots.path());

        QString failure;
        framework::Handle<TextOutputStream> stream =
            TextOutputStream::create(FolderItem(linkPath), &failure);
        ASSERT_FALSE(stream.isNil()) << what << ": " << failure.toStdString();
        stream->writeLine("new");
        ASSERT_TRUE(stream->close()) << what << ": " << stream->failure().toStdString();

        // The bytes reach the target in dots, home gains nothing, dots gains only prefs when it
        // was missing, and an existing target keeps its mode 0640.
        EXPECT_EQ(readBytes(target), QByteArray("new\n")) << what;
        EXPECT_EQ(linkText(linkPath), linkTarget) << what;
        EXPECT_EQ(entries(home.path()), homeEntries) << what;
        QStringList expectedDots = dotsEntries;
        if (!targetExists)
            expectedDots = QStringList{"prefs"} + dotsEntries;
        expectedDots.sort();
        EXPECT_EQ(entries(dots.path()), expectedDots) << what;
        if (targetExists) {
            EXPECT_EQ(permissions(target), mode_t{0640}) << what;
        }
    }
}

TEST(TextOutputStream, ALinkThatLeadsNowhereToWriteIsLeftAsItIsAndTheFailureSaysWhy) {
    const QTemporaryDir home;
    const QString linkPath = home.filePath(QStringLiteral("VLS.pref"));
    const QString missingTarget = home.filePath(QStringLiteral("gone/prefs"));
    const struct {
        const char* what;
        QStringList links;
        QString failure;
    } cases[] = {
        {"a link into a folder that does not exist",
         {missingTarget},
         QStringLiteral("it is a link to \"%1\", whose folder does not exist").arg(missingTarget)},
        {"links in a circle",
         {"other", "VLS.pref"},
         QStringLiteral("it leads through too many symbolic links")},
    };
    for (const auto& [what, links, expected] : cases) {
        // Empties home between cases, so that links from the previous case do not make makeLink
        // fail.
        for (const QString& name : entries(home.path()))
            QFile::remove(home.filePath(name));
        ASSERT_TRUE(makeLink(links[0], linkPath)) << what;
        // With two links, other leads back to VLS.pref, so VLS.pref, other and VLS.pref form a
        // circle.
        ASSERT_TRUE(links.size() < 2 || makeLink(links[1], home.filePath(QStringLiteral("other"))))
            << what;
        const QStringList before = entries(home.path());
        QString failure;
        // create gives nil with the expected failure text, and the link text and home's entries
        // stay as they were.
        EXPECT_TRUE(TextOutputStream::create(FolderItem(linkPath), &failure).isNil()) << what;
        EXPECT_EQ(failure, expected) << what;
        EXPECT_EQ(linkText(linkPath), links[0]) << what;
        EXPECT_EQ(entries(home.path()), before) << what;
    }
}

TEST(TextOutputStream, WhateverHoldsTheTemporaryNameNeitherStopsAWriteNorIsFollowed) {
    // Each case puts something at "at", the temporary file's name, maybe leading to the folder
    // elsewhere, which holds the file "theirs".
    const struct {
        const char* what;
        std::function<bool(const QByteArray& at, const QString& elsewhere)> put;
        bool staysThere = false;
    } cases[] = {
        {"a named pipe",
         [](const QByteArray& at, const QString&) { return ::mkfifo(at.constData(), 0600) == 0; }},
        {"a folder with a file in it",
         [](const QByteArray& at, const QString&) {
             // A folder that is not empty; it must survive the write with its file, which is what
             // staysThere marks.
             return QDir().mkdir(QFile::decodeName(at)) &&
                    testing_support::writeBytes(QFile::decodeName(at) + "/kept", "kept\n");
         },
         true},
        {"a link to a file elsewhere",
         [](const QByteArray& at, const QString& elsewhere) {
             return makeLink(elsewhere + "/theirs", QFile::decodeName(at));
         }},
        {"a link to a folder elsewhere",
         [](const QByteArray& at, const QString& elsewhere) {
             return makeLink(elsewhere, QFile::decodeName(at));
         }},
        {"a link to nothing",
         [](const QByteArray& at, const QString& elsewhere) {
             return makeLink(elsewhere + "/missing", QFile::decodeName(at));
         }},
        {"a second name of a file elsewhere",
         [](const QByteArray& at, const QString& elsewhere) {
             // A hard link: the temporary name and theirs are one file, so writing into it in
             // place would change theirs.
             return ::link(QFile::encodeName(elsewhere + "/theirs").constData(), at.constData()) ==
                    0;
         }},
    };
    for (const auto& [what, put, staysThere] : cases) {
        const QTemporaryDir folder;
        const QTemporaryDir elsewhere;
        ASSERT_TRUE(
            testing_support::writeBytes(elsewhere.filePath(QStringLiteral("theirs")), "theirs\n"));
        const FolderItem file(folder.filePath(QStringLiteral("VLS.pref")));
        ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
        const QString temporary = folder.filePath(QStringLiteral(".VLS.pref.saving"));
        // Put in place before create, so the stream meets it at its usual temporary name.
        ASSERT_TRUE(put(QFile::encodeName(temporary), elsewhere.path())) << what;

        const WriteOutcome outcome = writeWithDeadline(file, "new", temporary);
        // waited set means that create or close blocked opening the pipe until the deadline.
        EXPECT_FALSE(outcome.waited) << what;
        EXPECT_TRUE(outcome.created && outcome.closed)
            << what << ": " << outcome.failure.toStdString();
        EXPECT_EQ(readBytes(file.path()), QByteArray("new\n")) << what;
        EXPECT_EQ(readBytes(elsewhere.filePath(QStringLiteral("theirs"))), QByteArray("theirs\n"))
            << what;
        // Nothing is followed: elsewhere still holds only theirs, with its old bytes.
        EXPECT_EQ(entries(elsewhere.path()), QStringList{"theirs"}) << what;
        if (staysThere) {
            EXPECT_EQ(entries(folder.path()), (QStringList{".VLS.pref.saving", "VLS.pref"}))
                << what;
            EXPECT_EQ(readBytes(temporary + "/kept"), QByteArray("kept\n")) << what;
        } else {
            EXPECT_EQ(entries(folder.path()), QStringList{"VLS.pref"}) << what;
        }
    }
}

TEST(TextOutputStream,
     AWriteRemovesWhatKilledWritesBesideAFolderAtTheTemporaryNameLeftAndNothingElse) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QTemporaryDir folder;
    const QTemporaryDir elsewhere;
    const FolderItem file(folder.filePath(QStringLiteral("VLS.pref")));
    ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".VLS.pref.saving")));
    const QString theirs = elsewhere.filePath(QStringLiteral("theirs"));
    ASSERT_TRUE(testing_support::writeBytes(theirs, "theirs\n"));
    // Names of the dashed form only; System is included so that a link pointing nowhere would be
    // listed too.
    const auto ownNames = [&] {
        return QDir(folder.path())
            .entryList({QStringLiteral(".VLS.pref.saving-*")},
                       QDir::AllEntries | QDir::Hidden | QDir::System);
    };
    for (int kill = 1; kill <= 3; ++kill) {
        EXPECT_EXIT(
            {
                framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
                stream->writeLine("killed");
                g_killAtRename = true;
                stream->close();
            },
            ::testing::KilledBySignal(SIGKILL), "");
        // After each killed write exactly one dashed name remains, so each new write removes the
        // previous killed write's file and leaves its own.
        EXPECT_EQ(ownNames().size(), 1) << kill << ": only the file of the last killed write";
    }

    // Names no write of this file made, and things of that name that are no file of ours.
    const QString at = folder.path() + "/";
    // Regular files whose names only resemble the dashed form; with the link, folder and hard link
    // added below, and as root a file of another owner, they make up kept, all of which must
    // outlive the writes.
    QStringList kept = {".VLS.pref.saving-notours", ".VLS.pref.saving-123456789",
                        ".VLS.pref.saving-", "VLS.pref.saving-1f", ".VLS.pref.saving-1f.old"};
    for (const QString& name : kept)
        ASSERT_TRUE(testing_support::writeBytes(at + name, "kept\n")) << name.toStdString();
    ASSERT_TRUE(makeLink(theirs, at + ".VLS.pref.saving-a1"));
    ASSERT_TRUE(QDir().mkdir(at + ".VLS.pref.saving-b2"));
    ASSERT_EQ(::link(QFile::encodeName(theirs).constData(),
                     QFile::encodeName(at + ".VLS.pref.saving-c3").constData()),
              0);
    kept << ".VLS.pref.saving-a1"
         << ".VLS.pref.saving-b2"
         << ".VLS.pref.saving-c3";
    // Only root can give a file another owner, so that case is added only when running as root.
    if (::geteuid() == 0) {
        constexpr uid_t someoneElse = 65534;
        ASSERT_TRUE(testing_support::writeBytes(at + ".VLS.pref.saving-d4", "theirs\n"));
        ASSERT_EQ(::chown(QFile::encodeName(at + ".VLS.pref.saving-d4").constData(), someoneElse,
                          someoneElse),
                  0);
        kept << ".VLS.pref.saving-d4";
    }

    // The one dashed name that is not in kept must belong to underWay, which stays open while next
    // runs.
    framework::Handle<TextOutputStream> underWay = TextOutputStream::create(file);
    ASSERT_FALSE(underWay.isNil());
    underWay->writeLine("under way");
    QStringList left = ownNames();
    for (const QString& name : kept)
        left.removeOne(name);
    ASSERT_EQ(left.size(), 1) << "only the file of the write under way: "
                              << left.join(u' ').toStdString();
    const QString underWayName = left.first();

    // next runs and closes while underWay is still open, and must not remove underWay's temporary;
    // underWay closes last, so its line ends up in the file.
    framework::Handle<TextOutputStream> next = TextOutputStream::create(file);
    ASSERT_FALSE(next.isNil());
    next->writeLine("next");
    ASSERT_TRUE(next->close()) << next->failure().toStdString();
    EXPECT_TRUE(ownNames().contains(underWayName)) << "the write under way kept its file";
    ASSERT_TRUE(underWay->close()) << underWay->failure().toStdString();
    EXPECT_EQ(readBytes(file.path()), QByteArray("under way\n"));

    // The folder ends with kept, the folder at .VLS.pref.saving and the file: the killed write's
    // leftover and both streams' temporaries are gone.
    QStringList expected = kept + QStringList{".VLS.pref.saving", "VLS.pref"};
    expected.sort();
    EXPECT_EQ(entries(folder.path()), expected);
    EXPECT_EQ(readBytes(theirs), QByteArray("theirs\n"));
    EXPECT_EQ(entries(elsewhere.path()), QStringList{"theirs"});
}

TEST(TextOutputStream, TheTemporaryFileGivesNoOneElseMoreThanTheFileItReplaces) {
    // The umask only takes permissions away; with none, a mode that is too wide shows.
    const UmaskSetting noUmask(0);
    const struct {
        const char* what;
        std::optional<mode_t> fileMode;
        std::optional<mode_t> leftoverMode = std::nullopt;
        bool folderAtTemporaryName = false;
    } cases[] = {
        {"a file that only its owner and group may read", 0640},
        {"a file that only its owner may read", 0600},
        {"a file that everyone may only read", 0444},
        {"no file yet", std::nullopt},
        {"a leftover that everyone may read and write", 0600, 0666},
        {"a folder at the temporary name", 0640, std::nullopt, true},
    };
    // The checks below bound the temporary's mode by the old file's, before any line is written,
    // and expect the replaced file to keep the old mode.
    for (const auto& [what, fileMode, leftoverMode, folderAtTemporaryName] : cases) {
        const QTemporaryDir folder;
        const FolderItem file(folder.filePath(QStringLiteral("VLS.pref")));
        const QString usualTemporary = folder.filePath(QStringLiteral(".VLS.pref.saving"));
        if (fileMode) {
            ASSERT_TRUE(testing_support::writeBytes(file.path(), "old\n")) << what;
            ASSERT_EQ(::chmod(QFile::encodeName(file.path()).constData(), *fileMode), 0) << what;
        }
        if (leftoverMode) {
            ASSERT_TRUE(testing_support::writeBytes(usualTemporary, "left\n")) << what;
            ASSERT_EQ(::chmod(QFile::encodeName(usualTemporary).constData(), *leftoverMode), 0)
                << what;
        }
        if (folderAtTemporaryName) {
            ASSERT_TRUE(QDir().mkdir(usualTemporary)) << what;
        }
        // The owner, who writes the file, may always read and write it.
        const mode_t allowed = fileMode.value_or(0) | S_IRUSR | S_IWUSR;

        framework::Handle<TextOutputStream> stream = TextOutputStream::create(file);
        ASSERT_FALSE(stream.isNil()) << what;
        // QDir::Files leaves out the folder case, and a leftover at the usual name may not be
        // counted beside the stream's own file, so exactly one match is required.
        QStringList temporaries =
            QDir(folder.path())
                .entryList({QStringLiteral(".VLS.pref.saving*")}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(temporaries.size(), 1) << what;
        const mode_t temporaryMode = permissions(folder.filePath(temporaries.first()));
        // Any bit outside allowed is a permission the old file did not give.
        EXPECT_EQ(temporaryMode & ~allowed, mode_t{0})
            << what << ": " << std::oct << temporaryMode << " before a line is written";
        stream->writeLine("new");
        ASSERT_TRUE(stream->close()) << what;
        // The final file has exactly the old mode, 0444 included, or 0600 when there was no file
        // before.
        EXPECT_EQ(permissions(file.path()), fileMode.value_or(S_IRUSR | S_IWUSR)) << what;
    }
}
