/*
 * Shared fixture for the update window tests. Each test gets an emptied update store and a new
 * application at version 1.2.0, with 1.3.0 as the last offered version. Hooks record message
 * boxes, quit requests and launched files instead of acting on them. Host names resolve to the
 * loopback address and no system proxy is found, so requests reach the in-process HTTP server.
 * TearDown releases the window and engine singletons and resets the hooks set here, so no test
 * sees another's window or handlers.
 */
#pragma once

#include "UpdateFeeds.h"

#include "framework/Application.h"
#include "framework/FileLauncher.h"
#include "framework/FolderItem.h"
#include "framework/MessageBox.h"
#include "framework/NameResolution.h"
#include "support/Fixtures.h"
#include "support/LoopbackHTTPServer.h"
#include "support/TestEnvironment.h"
#include "update/DownloadSocket.h"
#include "update/SystemProxy.h"
#include "update/UpdateWindow.h"
#include "update/UpdaterEngine.h"

#include <QDir>
#include <QList>
#include <QPushButton>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace update_window_test {

// The running program is version 1.2.0 and has offered 1.3.0, as the feed reader leaves it.
// Message boxes, started installers and quitting are recorded; host names resolve and no system
// proxy is used without the network.
class UpdateWindowFixture : public ::testing::Test {
protected:
    static inline const QString offeredVersion = QStringLiteral("1.3.0");
    static inline const QString secureFeed =
        QStringLiteral("https://updates.example/Updates/Bopplet/appcast.xml");

    void SetUp() override {
        // Cleared first, so the preferences written below land in an empty store.
        update_test_feeds::clearUpdateStore();
        // emplace destroys any earlier Application before building a fresh one for this test.
        application.emplace();
        application->setVersion(1, 2, 0);
        application->setQuitter([this](int exitCode) { exitCodes.push_back(exitCode); });
        framework::setMessageBoxPresenter([this](const QString& text) { messages << text; });
        framework::setNameResolver([](const QString&, framework::AddressAnswer answer) {
            answer(QStringLiteral("127.0.0.1"));
        });
        update::setSystemProxyLookup([](const QString&) { return std::nullopt; });
        framework::setFileLauncher([this](const framework::FolderItem& file) {
            launched << file.path();
            launchedBytes << testing_support::readBytes(file.path());
            // Records the path and the bytes at launch time, then answers launchError as the
            // launch's result, 0 unless a test changes it.
            return launchError;
        });
        UpdaterEngine::URL = secureFeed;
        UpdaterEngine::setLastUpdateVersion(offeredVersion);
    }

    void TearDown() override {
        UpdateWindow::release();
        UpdaterEngine::release();
        // Empty functions replace the hooks; the message box and launcher lambdas capture this
        // fixture and must not outlive it.
        framework::setMessageBoxPresenter({});
        framework::setNameResolver({});
        framework::setFileLauncher({});
        update::setSystemProxyLookup({});
        update::setDownloadSocketMaker({});
    }

    // The window with the offer of 1.3.0 by "Bopplet".
    UpdateWindow& offer(const QString& downloadAddress, int downloadLength, const QString& checkSum,
                        const QString& releaseNotes = {}) {
        UpdateWindow& window = UpdateWindow::instance();
        // Arguments in order: version, release notes address, download address, download length,
        // checksum and program name.
        window.Init(offeredVersion, releaseNotes, downloadAddress, downloadLength, checkSum,
                    QStringLiteral("Bopplet"));
        return window;
    }

    template <class Control> static Control* control(UpdateWindow& window, const char* name) {
        // Finds a child by its object name; a wrong name gives nullptr.
        return window.findChild<Control*>(QString::fromLatin1(name));
    }

    static QPushButton* button(UpdateWindow& window, const char* name) {
        return control<QPushButton>(window, name);
    }

    // Presses Install and waits for the download to end in a message or in quitting.
    void install(UpdateWindow& window) {
        // Clicks, then polls for up to 5000 ms until a message box was recorded or a quit was
        // requested, without saying which.
        button(window, "InstallButton")->click();
        EXPECT_TRUE(testing_support::waitFor(
            [this] { return !messages.isEmpty() || !exitCodes.empty(); }, 5000));
    }

    static QString temporaryFile(const QString& name) {
        return QDir(QDir::tempPath()).filePath(name);
    }

    testing_support::LoopbackHTTPServer server;
    std::optional<framework::Application> application;
    QStringList messages;
    std::vector<int> exitCodes;
    QStringList launched;
    QList<QByteArray> launchedBytes;
    // Returned by the file launcher hook; a test sets it before installing to make the launch
    // report failure.
    int launchError = 0;
};

// Bytes that no two positions of a short installer share by chance.
inline QByteArray installerBytes(int length) {
    QByteArray bytes(length, Qt::Uninitialized);
    for (int index = 0; index < length; ++index)
        bytes[index] = char((index * 7 + index / 251) & 0xff);
    return bytes;
}

} // namespace update_window_test
