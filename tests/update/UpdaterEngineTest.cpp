#include "update/UpdaterEngine.h"

#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FolderItem.h"
#include "framework/HTTPSocket.h"
#include "framework/MessageBox.h"
#include "framework/NameResolution.h"
#include "framework/Preferences.h"
#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"
#include "update/FeedSocket.h"
#include "update/SystemProxy.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString feed =
    QStringLiteral("https://www.varnlowsoftware.example/Updates/Bopplet/appcast.xml");
const QString feedHost = QStringLiteral("www.varnlowsoftware.example");

// Writes what the engine does to the socket into a log that outlives the socket: each request,
// after the proxy it would go through, if any.
class RecordingFeedSocket final : public framework::HTTPSocket {
public:
    explicit RecordingFeedSocket(QStringList& log) : m_log(log) {}
    void get(const QString& url) override {
        const framework::HTTPProxy proxy = proxyFor(url);
        if (!proxy.address.isEmpty())
            m_log << QStringLiteral("proxy %1:%2").arg(proxy.address).arg(proxy.port);
        m_log << "get " + url;
    }
    void close() override { m_log << QStringLiteral("close"); }

private:
    QStringList& m_log;
};

QString storedValue(const QString& key) {
    return framework::Preferences().value(key, QStringLiteral("(absent)"));
}

// The program's application folder, with every platform service the engine uses recorded: the
// message boxes, the name lookups, the feed sockets and the system's proxy.
class UpdaterEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        update_test_feeds::clearUpdateStore();
        ASSERT_TRUE(QDir(m_appFolder.path()).mkpath(QStringLiteral("bin")));
        application.emplace();
        application->setExecutablePath(binFolder().filePath(QStringLiteral("Bopplet")));
        framework::setMessageBoxPresenter([this](const QString& text) {
            messages << text;
            lastVersionAtMessage << UpdaterEngine::LastUpdateVersion();
        });
        framework::setNameResolver([this](const QString& host, framework::AddressAnswer answer) {
            lookups << host;
            if (answerLater)
                pendingAnswers << [answer, address = knownHosts.value(host)] { answer(address); };
            else
                answer(knownHosts.value(host));
        });
        update::setFeedSocketMaker(
            [this] { return std::make_unique<RecordingFeedSocket>(socketLog); });
        update::setSystemProxyLookup([this](const QString& address) {
            proxyQueries << address;
            if (proxyLookupFails)
                throw framework::RuntimeException(QStringLiteral("no proxy settings"));
            return systemProxy;
        });
    }

    void TearDown() override {
        UpdaterEngine::release();
        framework::setMessageBoxPresenter({});
        framework::setNameResolver({});
        update::setFeedSocketMaker({});
        update::setSystemProxyLookup({});
        qunsetenv("FAKE_OUTSIDE_UPDATER_AUTOMATIC");
    }

    QDir binFolder() const { return QDir(m_appFolder.filePath(QStringLiteral("bin"))); }

    // One run of the program: the module starts from its initial values, the store is kept.
    void launch(const QString& address = feed) {
        UpdaterEngine::release();
        UpdaterEngine::Init(address, QString());
    }

    // Puts a copy of the stand-in library where the program looks for the outside framework.
    void installOutsideFramework() {
        ASSERT_TRUE(binFolder().mkpath(QStringLiteral("Sparkle.framework")));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(FAKE_OUTSIDE_UPDATER_LIBRARY), outsideLibraryPath()));
    }

    QString outsideLibraryPath() const {
        return binFolder().filePath(
            QStringLiteral("Sparkle.framework/") +
            QString::fromLatin1(framework::OutsideUpdater::libraryFileName));
    }

    // How often the loaded stand-in saw a call; -1 when the program did not load it.
    int outsideCalls(const char* function) const {
        void* library =
            dlopen(QFile::encodeName(outsideLibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return -1;
        using Counter = int (*)(const char*);
        const auto counter =
            reinterpret_cast<Counter>(dlsym(library, "fake_outside_updater_calls"));
        const int calls = counter ? counter(function) : -1;
        dlclose(library);
        return calls;
    }

    QStringList messages;
    QStringList lastVersionAtMessage;
    QStringList lookups;
    QMap<QString, QString> knownHosts{{feedHost, QStringLiteral("192.0.2.7")}};
    // When set, the resolver keeps its answers until the test gives them.
    bool answerLater = false;
    QList<std::function<void()>> pendingAnswers;
    QStringList proxyQueries;
    QStringList socketLog;
    std::optional<update::HTTPProxy> systemProxy;
    bool proxyLookupFails = false;
    std::optional<framework::Application> application;

private:
    QTemporaryDir m_appFolder;
};

} // namespace

TEST_F(UpdaterEngineTest, FirstLaunchStoresTheSecondLaunchFlagAndChecksNothing) {
    launch();
    EXPECT_EQ(storedValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("true"));
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(UpdaterEngine::URL, feed);
    EXPECT_EQ(UpdaterEngine::appname, QStringLiteral("Bopplet"));
}

TEST_F(UpdaterEngineTest, SecondLaunchResolvesTheFeedHostAndRequestsTheFeedWithTheSystemProxy) {
    struct Case {
        std::optional<update::HTTPProxy> proxy;
        bool lookupFails;
        QStringList socketCalls;
    };
    // A proxy without an address, or one that cannot be read, is none: the feed goes directly.
    const Case cases[] = {
        {std::nullopt, false, {"get " + feed}},
        {update::HTTPProxy{QStringLiteral("proxy.lan"), 3128},
         false,
         {"proxy proxy.lan:3128", "get " + feed}},
        {update::HTTPProxy{QString(), 8080}, false, {"get " + feed}},
        {update::HTTPProxy{QStringLiteral("proxy.lan"), 0},
         false,
         {"proxy proxy.lan:0", "get " + feed}},
        {update::HTTPProxy{QStringLiteral("proxy.lan"), 3128}, true, {"get " + feed}},
    };
    launch();
    for (const Case& test : cases) {
        systemProxy = test.proxy;
        proxyLookupFails = test.lookupFails;
        lookups.clear();
        socketLog.clear();
        launch();
        EXPECT_EQ(lookups, QStringList{feedHost});
        EXPECT_EQ(socketLog, test.socketCalls);
        EXPECT_FALSE(UpdaterEngine::Manually);
    }
    // The proxy is asked for the address that the request goes to.
    EXPECT_EQ(proxyQueries.last(), feed);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdaterEngineTest, TheConnectionTestResolvesOnlyTheHostOfAnAddressWithUserAndPort) {
    const QString address = QStringLiteral(
        "https://reader@www.varnlowsoftware.example:8443/Updates/Bopplet/appcast.xml");
    launch(address);
    launch(address);
    EXPECT_EQ(lookups, QStringList{feedHost});
    EXPECT_EQ(socketLog, QStringList{"get " + address});
}

TEST_F(UpdaterEngineTest, StoredFalseInAnyLetterCaseSwitchesTheAutomaticCheckOff) {
    const QStringList switchedOff = {"false", "FALSE", "False", "fAlSe"};
    const QStringList leftOn = {"true", "no", "0", "", " false"};
    launch();
    for (const QString& value : switchedOff + leftOn) {
        UpdaterEngine::SavePrefValue(QStringLiteral("automaticallyChecksForUpdates"), value);
        socketLog.clear();
        launch();
        EXPECT_EQ(socketLog.isEmpty(), switchedOff.contains(value)) << value.toStdString();
        EXPECT_EQ(storedValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("true"));
    }
}

TEST_F(UpdaterEngineTest, AnAutomaticCheckWithoutAConnectionSendsAndShowsNothing) {
    knownHosts.clear();
    UpdaterEngine::setLastUpdateVersion(QStringLiteral("2.0"));
    launch();
    launch();
    EXPECT_EQ(lookups, QStringList{feedHost});
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QStringLiteral("2.0"));
}

TEST_F(UpdaterEngineTest, AUserCheckWithoutAConnectionSaysSoAfterForgettingTheVersionOfferedLast) {
    knownHosts.clear();
    launch();
    UpdaterEngine::setLastUpdateVersion(QStringLiteral("2.0"));
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    EXPECT_EQ(messages, QStringList{"No Internet connection available."});
    EXPECT_EQ(lastVersionAtMessage, QStringList{QString()});
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(UpdaterEngine::Manually);
}

TEST_F(UpdaterEngineTest, AUserCheckWithAConnectionRequestsTheFeedAfresh) {
    launch();
    UpdaterEngine::setLastUpdateVersion(QStringLiteral("2.0"));
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    EXPECT_EQ(socketLog, QStringList{"get " + feed});
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(UpdaterEngine::Manually);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdaterEngineTest, CheckForUpdatesWithoutTheOutsideFrameworkDoesNothing) {
    launch();
    launch();
    lookups.clear();
    socketLog.clear();
    UpdaterEngine::setLastUpdateVersion(QStringLiteral("2.0"));
    UpdaterEngine::CheckForUpdates();
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QStringLiteral("2.0"));
}

TEST_F(UpdaterEngineTest, ALoadedOutsideFrameworkTakesOverEveryCheck) {
    installOutsideFramework();
    UpdaterEngine::SavePrefValue(QStringLiteral("automaticallyChecksForUpdates"),
                                 QStringLiteral("false"));
    launch();
    launch();
    EXPECT_EQ(outsideCalls("create"), 2);
    EXPECT_EQ(outsideCalls("background"), 2);
    EXPECT_EQ(storedValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("true"));
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(socketLog.isEmpty());
    // The updater's own setting counts, not the stored one.
    EXPECT_TRUE(UpdaterEngine::automaticallyCheckForUpdates());

    UpdaterEngine::CheckForUpdates();
    EXPECT_EQ(outsideCalls("user"), 1);
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdaterEngineTest, AnOutsideFrameworkWithBackgroundChecksOffLeavesStartUpWithoutACheck) {
    qputenv("FAKE_OUTSIDE_UPDATER_AUTOMATIC", "0");
    installOutsideFramework();
    launch();
    launch();
    EXPECT_EQ(outsideCalls("create"), 2);
    EXPECT_EQ(outsideCalls("background"), 0);
    EXPECT_FALSE(UpdaterEngine::automaticallyCheckForUpdates());
    EXPECT_TRUE(lookups.isEmpty());
    EXPECT_TRUE(socketLog.isEmpty());
}

TEST_F(UpdaterEngineTest, AnOutsideFrameworkThatDoesNotLoadLeavesTheCheckToTheEngine) {
    ASSERT_TRUE(binFolder().mkpath(QStringLiteral("Sparkle.framework")));
    QFile broken(outsideLibraryPath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();
    launch();
    launch();
    EXPECT_TRUE(UpdaterEngine::updaterRef.isNil());
    EXPECT_EQ(socketLog, QStringList{"get " + feed});
    socketLog.clear();
    UpdaterEngine::CheckForUpdates();
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdaterEngineTest, TheApplicationNameComesFromTheExecutableWhenNoneIsGiven) {
    const struct {
        const char* executable;
        const char* name;
    } cases[] = {
        {"Game.exe", "Game"},   {"Game.app", "Game"},       {"Game.debug", "Game"},
        {"GAME.EXE", "GAME"},   {"My.Apple", "Myle"},       {"Bopplet", "Bopplet"},
        {"a.exe.exe", "a.exe"}, {"Game.app.debug", "Game"},
    };
    for (const auto& test : cases) {
        application->setExecutablePath(binFolder().filePath(QString::fromLatin1(test.executable)));
        launch();
        EXPECT_EQ(UpdaterEngine::appname, QString::fromLatin1(test.name)) << test.executable;
    }
    UpdaterEngine::Init(feed, QStringLiteral("Given Name.exe"));
    EXPECT_EQ(UpdaterEngine::appname, QStringLiteral("Given Name.exe"));
}

TEST_F(UpdaterEngineTest, TheOutsideFrameworkLoadsOnlyFromAnAbsolutePath) {
    installOutsideFramework();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(binFolder().path()));
    const bool relativeLoaded =
        !framework::OutsideUpdater::load(framework::FolderItem(QStringLiteral("Sparkle.framework")))
             .isNil();
    QDir::setCurrent(previous);
    EXPECT_FALSE(relativeLoaded);
    EXPECT_EQ(outsideCalls("create"), -1);
    EXPECT_FALSE(framework::OutsideUpdater::load(framework::FolderItem(binFolder().filePath(
                                                     QStringLiteral("Sparkle.framework"))))
                     .isNil());
}

TEST_F(UpdaterEngineTest, FindsTheHostOfAnAddress) {
    const struct {
        const char* address;
        const char* host;
    } cases[] = {
        {"http://abc/def/ghi", "abc"},
        {"http://abc", "abc"},
        {"http://abc:8080/def", "abc"},
        {"https://user:secret@abc:8443/def", "abc"},
        {"https://abc?x=1", "abc"},
        {"https://abc#top", "abc"},
        {"http://[2001:db8::1]:8080/def", "2001:db8::1"},
        {"abc/def", ""},
        {"http://", ""},
        {"", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(UpdaterEngine::findDomainName(QString::fromLatin1(test.address)),
                  QString::fromLatin1(test.host))
            << test.address;
    }
}

TEST_F(UpdaterEngineTest, AnEmptyHostNeverCountsAsAConnection) {
    knownHosts.insert(QString(), QStringLiteral("192.0.2.1"));
    launch(QStringLiteral("abc/def"));
    std::optional<bool> connected;
    UpdaterEngine::HasInternetConnection([&](bool answer) { connected = answer; });
    ASSERT_TRUE(testing_support::waitFor([&] { return connected.has_value(); }));
    EXPECT_FALSE(*connected);
    EXPECT_TRUE(lookups.isEmpty());
}

TEST_F(UpdaterEngineTest, StartUpEndsBeforeTheHostNameLookupAnswers) {
    launch();
    answerLater = true;
    launch();
    EXPECT_EQ(lookups, QStringList{feedHost});
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_EQ(storedValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("true"));
    ASSERT_EQ(pendingAnswers.size(), 1);
    pendingAnswers.takeFirst()();
    EXPECT_EQ(socketLog, QStringList{"get " + feed});
}

TEST_F(UpdaterEngineTest, AUserCheckForgetsTheVersionBeforeTheLookupAndReportsWhenItAnswers) {
    launch();
    knownHosts.clear();
    answerLater = true;
    UpdaterEngine::setLastUpdateVersion(QStringLiteral("2.0"));
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(pendingAnswers.size(), 1);
    pendingAnswers.takeFirst()();
    EXPECT_EQ(messages, QStringList{"No Internet connection available."});
}

TEST_F(UpdaterEngineTest, ANewCheckAbortsTheSocketBeforeItAndOnlyTheLatestCheckGoesOn) {
    launch();
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::Automatic);
    answerLater = true;
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    EXPECT_EQ(socketLog, (QStringList{"get " + feed, "close", "close"}));
    ASSERT_EQ(pendingAnswers.size(), 2);
    socketLog.clear();
    pendingAnswers.takeFirst()();
    EXPECT_TRUE(socketLog.isEmpty());
    pendingAnswers.takeFirst()();
    EXPECT_EQ(socketLog, (QStringList{"close", "get " + feed}));

    // An answer that arrives after finalisation changes nothing.
    UpdaterEngine::SearchUpdate(UpdaterEngine::CheckKind::AskedByUser);
    UpdaterEngine::release();
    socketLog.clear();
    pendingAnswers.takeFirst()();
    EXPECT_TRUE(socketLog.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(UpdaterEngineTest, DisplayErrorShowsTheHeadTwoLineEndsAndTheDetail) {
    UpdaterEngine::DisplayError(QStringLiteral("Too many redirects."));
    UpdaterEngine::DisplayError(QString());
    const QString head = QStringLiteral(
        "An error occurred in retrieving update information. Please try again later.");
    EXPECT_EQ(messages, (QStringList{head + "\n\nToo many redirects.", head + "\n\n"}));
}

TEST_F(UpdaterEngineTest, WithoutAnApplicationObjectStartUpFailsBeforeStoringTheFlag) {
    application.reset();
    EXPECT_THROW(UpdaterEngine::Init(feed, QString()), framework::NilObjectException);
    EXPECT_EQ(storedValue(QStringLiteral("SecondLaunchFlag")), QStringLiteral("(absent)"));
}
