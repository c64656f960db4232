#include "framework/audio/AudioMixer.h"
#include "framework/FileLauncher.h"
#include "framework/Guard.h"
#include "framework/MessageBox.h"
#include "framework/NameResolution.h"
#include "framework/Random.h"
#include "framework/SingleInstance.h"
#include "framework/SpecialFolder.h"
#include "framework/System.h"
#include "framework/WebBrowser.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// No test starts the user's browser: one that means to open a page installs a recorder.
void refuseToOpenWebPages() {
    framework::setUrlOpener([](const QUrl& url) {
        ADD_FAILURE() << "a test opened " << url.toString().toStdString() << " without a recorder";
    });
}

// No test asks the system's resolver, which would reach for the network and may still be waiting
// when the process ends: a lookup goes unanswered, as with a resolver that never replies. A test
// that means to resolve installs its own.
void leaveNamesUnresolved() {
    framework::setNameResolver([](const QString&, const framework::AddressAnswer&) {});
}

// Gives every test a home folder of its own and, when it ends, puts every program-wide global
// back as a new process has it, so that a test program passes as one process just as it does
// with one process per test.
class FreshStateForEveryTest final : public ::testing::EmptyTestEventListener {
public:
    explicit FreshStateForEveryTest(QString processHome) : m_processHome(std::move(processHome)) {}

    void OnTestStart(const ::testing::TestInfo&) override {
        m_home.emplace(QDir(m_processHome).filePath(QStringLiteral("test-XXXXXX")));
        testing_support::useTemporaryHome(m_home->path());
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        framework::SingleInstances::releaseAll();
        // Windows that closed for good go now, not in some later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testing_support::runResetsAfterEachTest();
        framework::setFailureReporter({});
        framework::setClock({});
        framework::setMessageBoxPresenter({});
        framework::setFileLauncher({});
        leaveNamesUnresolved();
        refuseToOpenWebPages();
        framework::Random::setSource({});
        framework::SpecialFolder::setExecutablePath({});
        framework::AudioMixer::resetPeakLevels();
        testing_support::useTemporaryHome(m_processHome);
        m_home.reset();
    }

private:
    QString m_processHome;
    std::optional<QTemporaryDir> m_home;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir home;
    if (!home.isValid())
        return EXIT_FAILURE;
    testing_support::useTemporaryHome(home.path());

    QApplication application(argc, argv);
    // The names that the program's start-up gives Qt, which the preferences store and the
    // maker's folder read.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnlow Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Bopplet"));
    leaveNamesUnresolved();
    refuseToOpenWebPages();
    // Tests that ask whether something was heard read the mixer's output levels.
    framework::AudioMixer::meterPeaks(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateForEveryTest(home.path()));
    const int result = RUN_ALL_TESTS();
    framework::SingleInstances::releaseAll();
    return result;
}
