#include "update/UpdateWindow.h"

#include "UpdateWindowFixture.h"

#include "framework/HTTPSocket.h"
#include "support/EndlessHTTPServer.h"
#include "support/QtPrinting.h"
#include "update/DownloadSocket.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>

using testing_support::EndlessHTTPServer;
using testing_support::HTTPReply;

namespace {

// Takes note of the time limits that the window asks for, and applies short ones instead, so that
// the tests need not wait the window's half minute or minute.
class ShortLimitsSocket final : public framework::HTTPSocket {
public:
    static constexpr int limitMs = 300;

    struct Asked {
        int headMs = 0;
        int idleMs = 0;
    };

    explicit ShortLimitsSocket(Asked& asked) : m_asked(asked) {}

    void setHeaderTimeoutMs(int headerTimeoutMs) override {
        m_asked.headMs = headerTimeoutMs;
        HTTPSocket::setHeaderTimeoutMs(limitMs);
    }
    void setStallTimeoutMs(int stallTimeoutMs) override {
        m_asked.idleMs = stallTimeoutMs;
        HTTPSocket::setStallTimeoutMs(limitMs);
    }

private:
    Asked& m_asked;
};

const QString lostConnection = QStringLiteral(
    "Download failed with a network error: 102\n\n102: This code means that you lost your "
    "connection.");

class InstallerDownloadHeadTest : public update_window_test::UpdateWindowFixture {
protected:
    void SetUp() override {
        UpdateWindowFixture::SetUp();
        update::setDownloadSocketMaker(
            [this] { return std::make_unique<ShortLimitsSocket>(asked); });
    }

    QStringList installerFiles() const {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("install*.exe")}, QDir::Files);
    }

    ShortLimitsSocket::Asked asked;
};

} // namespace

// The installer's body has no time limit, but a server that never finishes the head of its answer
// is not sending one: the download ends with its failure message. The head trickles a line each
// 100 ms, far below its bound for seconds: only the time limit ends it.
TEST_F(InstallerDownloadHeadTest, ADownloadWhoseHeadNeverCompletesShowsTheDownloadFailure) {
    EndlessHTTPServer trickling(EndlessHTTPServer::Framing::Head, 100);
    UpdateWindow& window = offer(trickling.address(QStringLiteral("/installer.exe")), 1000,
                                 QStringLiteral("0123456789abcdef0123456789abcdef"));
    install(window);
    EXPECT_EQ(asked.headMs, UpdateWindow::headLimitMs);
    EXPECT_EQ(UpdateWindow::headLimitMs, 30000);
    EXPECT_EQ(messages, QStringList{lostConnection});
    EXPECT_TRUE(launched.isEmpty());
}

// A body that stops coming, its connection still open, ends once nothing has come for a while,
// with the download's failure message, and the part that came is deleted.
TEST_F(InstallerDownloadHeadTest, ADownloadThatStallsEndsAndLeavesNoFile) {
    const QByteArray part = update_window_test::installerBytes(64 * 1024);
    HTTPReply stalling = HTTPReply::ok(part, "application/octet-stream");
    stalling.announcedLength = 10 * part.size();
    stalling.keepOpen = true;
    server.setReply(QStringLiteral("/installer.exe"), stalling);
    UpdateWindow& window =
        offer(server.address(QStringLiteral("/installer.exe")), int(stalling.announcedLength),
              QStringLiteral("0123456789abcdef0123456789abcdef"));
    install(window);
    EXPECT_EQ(asked.idleMs, UpdateWindow::idleLimitMs);
    EXPECT_EQ(UpdateWindow::idleLimitMs, 60000);
    EXPECT_EQ(messages, QStringList{lostConnection});
    EXPECT_TRUE(testing_support::waitFor([this] { return server.abandonedReplies() == 1; }));
    EXPECT_TRUE(installerFiles().isEmpty());
    EXPECT_EQ(UpdaterEngine::LastUpdateVersion(), QString());
    EXPECT_TRUE(launched.isEmpty());
}

// The head's time limit runs from the download's first request: redirects whose heads each come
// in time do not stretch it.
TEST_F(InstallerDownloadHeadTest, TheHeadsTimeLimitRunsAcrossTheRedirects) {
    constexpr int headPauseMs = ShortLimitsSocket::limitMs / 3;
    const QByteArray installer = update_window_test::installerBytes(1000);
    HTTPReply reply = HTTPReply::ok(installer, "application/octet-stream");
    reply.headPauseMs = headPauseMs;
    server.setReply(QStringLiteral("/installer.exe"), reply);
    const QString start =
        server.addRedirectChain(QStringLiteral("/download"), 4, "/installer.exe", 302, headPauseMs);
    const QString checkSum =
        QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex());
    install(offer(server.address(start), int(installer.size()), checkSum));
    EXPECT_EQ(messages, QStringList{lostConnection});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_LT(server.requests().size(), 5);
}
