#include "support/QtPrinting.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using testing_support::waitFor;

namespace {

// One run of the program whose lookup of the update feed's host never answers, in home.
class ProgramRun {
public:
    explicit ProgramRun(const QString& home) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("BOPPLET_PROBE_HOME"), home);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(BOPPLET_HUNG_LOOKUP_PROGRAM), QStringList());
    }

    ~ProgramRun() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Whether the program has said line so far.
    bool said(const QByteArray& line) {
        m_output += m_process.readAllStandardOutput();
        return m_output.split('\n').contains(line);
    }
    bool hasEnded() const { return m_process.state() == QProcess::NotRunning; }
    int exitCode() const {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Start-up copies the databases and opens every window: on a busy machine that takes a while.
constexpr int startMs = 60000;

} // namespace

// A lookup that never answers holds neither the end of the process after Ctrl+Q nor the next
// start, which shares the home folder and begins while the first run is still ending.
TEST(Quit, EndsTheProcessWhateverLookupIsPendingAndTheNextStartRuns) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ProgramRun first(home.path());
    ASSERT_TRUE(waitFor([&] { return first.said("quit") || first.hasEnded(); }, startMs))
        << first.output().constData();
    ASSERT_TRUE(first.said("lookup www.varnlowsoftware.example")) << first.output().constData();
    QElapsedTimer sinceQuit;
    sinceQuit.start();
    ProgramRun next(home.path());
    // Only a process that waits for the lookup, which never ends, passes this bound.
    EXPECT_TRUE(waitFor([&] { return first.hasEnded(); }, 10000));
    const qint64 endedAfterMs = sinceQuit.elapsed();
    std::printf("The first run ended %lld ms after its goodbye wait\n",
                static_cast<long long>(endedAfterMs));
    EXPECT_EQ(first.exitCode(), 0);

    ASSERT_TRUE(waitFor([&] { return next.said("quit") || next.hasEnded(); }, startMs))
        << next.output().constData();
    EXPECT_TRUE(next.said("running"));
    EXPECT_TRUE(waitFor([&] { return next.hasEnded(); }, 10000));
    EXPECT_EQ(next.exitCode(), 0);
}
