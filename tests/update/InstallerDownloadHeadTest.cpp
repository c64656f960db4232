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

// Takes note of the head time limit that the window asks for, and applies a short one instead,
// so that the test need not wait the window's half minute.
class ShortHeadLimitSocket final : public framework::HTTPSocket {
public:
    static constexpr int limitMs = 300;

    explicit ShortHeadLimitSocket(int& askedMs) : m_askedMs(askedMs) {}

    void setHeaderTimeoutMs(int headerTimeoutMs) override {
        m_askedMs = headerTimeoutMs;
        HTTPSocket::setHeaderTimeoutMs(limitMs);
    }

private:
    int& m_askedMs;
};

using InstallerDownloadHeadTest = update_window_test::UpdateWindowFixture;

} // namespace

// The installer's body has no time limit, but a server that never finishes the head of its answer
// is not sending one: the download ends with its failure message. The head trickles a line each
// 100 ms, far below its bound for seconds: only the time limit ends it.
TEST_F(InstallerDownloadHeadTest, ADownloadWhoseHeadNeverCompletesShowsTheDownloadFailure) {
    EndlessHTTPServer trickling(EndlessHTTPServer::Framing::Head, 100);
    int askedMs = 0;
    update::setDownloadSocketMaker(
        [&askedMs] { return std::make_unique<ShortHeadLimitSocket>(askedMs); });
    UpdateWindow& window = offer(trickling.address(QStringLiteral("/installer.exe")), 1000,
                                 QStringLiteral("0123456789abcdef0123456789abcdef"));
    install(window);
    EXPECT_EQ(askedMs, 30000);
    EXPECT_EQ(messages,
              QStringList{"Download failed with a network error: 102\n\n102: This code means "
                          "that you lost your connection."});
    EXPECT_TRUE(launched.isEmpty());
}

// The head's time limit runs from the download's first request: redirects whose heads each come
// in time do not stretch it.
TEST_F(InstallerDownloadHeadTest, TheHeadsTimeLimitRunsAcrossTheRedirects) {
    constexpr int headPauseMs = ShortHeadLimitSocket::limitMs / 3;
    const QByteArray installer = update_window_test::installerBytes(1000);
    HTTPReply reply = HTTPReply::ok(installer, "application/octet-stream");
    reply.headPauseMs = headPauseMs;
    server.setReply(QStringLiteral("/installer.exe"), reply);
    const QString start =
        server.addRedirectChain(QStringLiteral("/download"), 4, "/installer.exe", 302, headPauseMs);
    int askedMs = 0;
    update::setDownloadSocketMaker(
        [&askedMs] { return std::make_unique<ShortHeadLimitSocket>(askedMs); });
    const QString checkSum =
        QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Md5).toHex());
    install(offer(server.address(start), int(installer.size()), checkSum));
    EXPECT_EQ(messages,
              QStringList{"Download failed with a network error: 102\n\n102: This code means "
                          "that you lost your connection."});
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_LT(server.requests().size(), 5);
}
