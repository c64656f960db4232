/*
 * Gives each app test a fresh temporary root that holds an executable folder and a resources
 * folder with generated sounds and a picture. It points the session's preferences folder inside
 * that root, and replaces quitting and the opening of web pages with recorders. Tests then read
 * quitCodes and openedPages, and call stopFloop before a command to check afterwards whether Floop
 * played.
 */
#pragma once

#include "app/App.h"

#include "framework/FolderItem.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"
#include "framework/WebBrowser.h"
#include "services/Catalogue.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "services/Session.h"
#include "support/Fixtures.h"
#include "support/HeardSounds.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

// The application object on a fresh account, with short test sounds and the product picture in
// the resources folder beside its executable; quitting and opening web pages are recorded.
class AppFixture : public ::testing::Test {
protected:
    static constexpr int goodbyeMs = 300;

    void SetUp() override {
        commonWE::installFailureReporter();
        testing_support::clearMessages();
        const QDir root(m_root.path());
        root.mkpath(QStringLiteral("Bopplet/bin"));
        root.mkpath(QStringLiteral("Bopplet/Resources"));
        ASSERT_TRUE(testing_support::writeWave(resource(QStringLiteral("Floop.wav"))));
        ASSERT_TRUE(
            testing_support::writeWave(resource(QStringLiteral("GoodByeSound.wav")), goodbyeMs));
        ASSERT_TRUE(
            testing_support::writePng(resource(QStringLiteral("Bopplet200.png")), 200, 200));
        framework::SpecialFolder::setExecutablePath(
            root.filePath(QStringLiteral("Bopplet/bin/Bopplet")));
        Session::applicationName = QStringLiteral("Bopplet");
        // The settings file then lands at settingsPath, in the application's folder inside this
        // maker's folder.
        Session::SpecialFolderPreferences =
            framework::makeHandle<framework::FolderItem>(makersFolder());
        m_app.setVersion(1, 0, 0);
        // Exit codes are recorded instead of ending the test process.
        m_app.setQuitter([this](int exitCode) { quitCodes.push_back(exitCode); });
        framework::setUrlOpener([this](const QUrl& url) { openedPages.push_back(url); });
    }

    QString resource(const QString& name) const {
        return m_root.filePath(QStringLiteral("Bopplet/Resources/") + name);
    }
    QString makersFolder() const { return m_root.filePath(QStringLiteral("Varnlow Software")); }
    QString settingsPath() const { return makersFolder() + QStringLiteral("/Bopplet/VLS.pref"); }

    static void stopFloop() {
        catalogue::Floop()->stop();
        testing_support::forgetWhatWasHeard();
    }
    // Since stopFloop(); Floop is the only sound the commands under test play.
    static bool floopPlays() { return testing_support::somethingWasHeard(); }
    // True when nothing has been heard within silenceMs since stopFloop.
    static bool floopStaysSilent() {
        return !testing_support::somethingWasHeard(testing_support::silenceMs);
    }

    std::vector<int> quitCodes;
    std::vector<QUrl> openedPages;
    // m_root is declared before m_app, so the app is destroyed before the temporary folder it uses
    // is removed.
    QTemporaryDir m_root;
    App m_app;
};
