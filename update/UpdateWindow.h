#pragma once

#include "framework/SingleInstance.h"
#include "framework/Window.h"
#include "update/InstallerFile.h"

#include <QByteArray>
#include <QString>

class QLabel;
class QProgressBar;

namespace framework {
class HTMLViewer;
class HTTPSocket;
class InternetHeaders;
class PushButton;
class Timer;
enum class SocketError;
} // namespace framework

// The update window: offers a newer version with its release notes and, when the user agrees,
// downloads, checks and starts its installer, then quits the program. One at a time; the feed
// reader makes it hidden and Init fills and shows it. Closing it (Later, Skip, Cancel or the
// close box) ends it for good, a download with it; the next offer makes a new one. The installer
// goes to its file as it arrives, and nothing of it runs before the whole of it passed the checks;
// an answer that is no success is refused at its head, and the first write that fails ends the
// download.
class UpdateWindow final : public framework::Window,
                           public framework::SingleInstance<UpdateWindow> {
    Q_OBJECT
    friend class framework::SingleInstance<UpdateWindow>;

public:
    static constexpr int cancelDelayMs = 2000;
    // The installer's body has no time limit, but its head must come within headLimitMs of the
    // request, and the download ends once nothing at all has come for idleLimitMs.
    static constexpr int headLimitMs = 30000;
    static constexpr int idleLimitMs = 60000;

    // Fills the window with the offer of version and shows it without waiting for an answer.
    // Nothing is tested here: the download tests what it uses. Throws NilObjectException without
    // an application object, whose running version the offer names.
    void Init(const QString& version, const QString& releaseNotesAddress,
              const QString& downloadAddress, int downloadLength, const QString& downloadCheckSum,
              const QString& applicationName);

    framework::HTTPSocket* sock = nullptr;
    QLabel* ReleaseNotesLabel = nullptr;
    // Enables Cancel, once, cancelDelayMs after Install.
    framework::Timer* EnableCancelButtonTimer = nullptr;
    // Never shown.
    QLabel* Warning = nullptr;

protected:
    void eventClose() override;

private:
    UpdateWindow();
    void Layout();
    void CreateControls();
    void createOfferControls();
    void createSocket();
    void createButtonRow();
    void createLabels();
    void bar_Open();
    void CancelButton_Open();
    void Warning_Open();

    void LaterButton_Action();
    void SkipButton_Action();
    void InstallButton_Action();
    void CancelButton_Action();
    void EnableCancelButtonTimer_Action();
    void sock_HeadReceived(int status);
    void sock_PageReceived(const QString& address, int status,
                           const framework::InternetHeaders& headers, const QByteArray& content);
    void sock_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes, const QByteArray& newData);
    void sock_Error(framework::SocketError error);
    void SockError(int code);
    void SockPageReceived(int status);

    void stopOnWriteFailure();
    void launchInstaller();
    void reportWriteFailure(const QString& reason);
    bool isOpen() const { return !m_closed; }

    QLabel* Info2 = nullptr;
    framework::HTMLViewer* web = nullptr;
    framework::PushButton* InstallButton = nullptr;
    QProgressBar* bar = nullptr;
    framework::PushButton* LaterButton = nullptr;
    framework::PushButton* SkipButton = nullptr;
    framework::PushButton* CancelButton = nullptr;
    QLabel* Info1 = nullptr;

    QString DownloadURL;
    // Bytes.
    int DownloadLength = 0;
    QString DownloadCheckSum;
    // Redirect responses of this window's download; never lowered.
    int RedirectCount = 0;
    // The body of the download's response under way.
    update::InstallerFile m_installer;
    // Whether the response under way brings the installer: a success, not a redirect's note.
    bool m_bodyIsInstaller = false;
    // Whether the feed or the download went over plain http: then the installer must match a
    // checksum.
    bool m_plainHTTP = false;
    bool m_closed = false;
};
