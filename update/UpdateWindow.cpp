#include "update/UpdateWindow.h"

#include "framework/Application.h"
#include "framework/Exceptions.h"
#include "framework/FileLauncher.h"
#include "framework/HTMLViewer.h"
#include "framework/HTTPSocket.h"
#include "framework/MessageBox.h"
#include "framework/PushButton.h"
#include "framework/System.h"
#include "framework/Timer.h"
#include "update/DownloadSocket.h"
#include "update/InstallerFile.h"
#include "update/SystemProxy.h"
#include "update/UpdateWindowTexts.h"
#include "update/UpdaterEngine.h"

#include <QLabel>
#include <QProgressBar>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

using framework::Lock;

constexpr int contentWidth = 600;
constexpr int contentHeight = 400;
constexpr int minimumSide = 64;
constexpr int maximumSide = 32000;
constexpr int progressMaximum = 100;

// Details of the network error codes; not localisable.
QString networkErrorDetail(int code) {
    switch (code) {
    case 0:
        return QStringLiteral(": No error.");
    case 100:
        return QStringLiteral(": There was an error opening and initializing the drivers.");
    case 102:
        return QStringLiteral(": This code means that you lost your connection.");
    case 103:
        return QStringLiteral(": Unable to resolve the address that was specified.");
    case 107:
        return QStringLiteral(": This error means that the port you specified is invalid.");
    case 108:
        return QStringLiteral(
            ": This error indicates that your application has run out of memory.");
    default:
        return {};
    }
}

// Placeholders are filled one occurrence at a time, so a second one stays as it is.
QString replaceFirst(QString text, const QString& placeholder, const QString& value) {
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
    return text;
}

bool isHTTPS(const QString& address) {
    return QUrl(address).scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
}

QString runningVersion() {
    const framework::Application* application = framework::Application::current();
    if (!application)
        throw framework::NilObjectException(
            QStringLiteral("Offering an update: the application object does not exist"));
    return application->shortVersion();
}

// Feed texts are shown as they stand, never as markup.
QLabel* makeLabel(const QString& name, const QString& text, const QFont& font) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setText(text);
    return label;
}

framework::PushButton* makeButton(const QString& name, const QString& caption) {
    auto* button = new framework::PushButton(caption);
    button->setObjectName(name);
    return button;
}

QFont boldFont() {
    QFont font;
    font.setBold(true);
    return font;
}

} // namespace

UpdateWindow::UpdateWindow() {
    Layout();
    CreateControls();
    // The controls' Open events come once every control exists: two of them read the Skip
    // button's place.
    bar_Open();
    CancelButton_Open();
    Warning_Open();
}

void UpdateWindow::Layout() {
    setWindowTitle(UpdateWindowTexts::kUpdateWindowTitle());
    // The application's menu bar stays at hand while this window is in front.
    useApplicationMenuBar();
    setContentSize(contentWidth, contentHeight);
    setMinimumSize(minimumSide, minimumSide);
    setMaximumSize(maximumSide, maximumSide);
    setResizable(true);
    setHasCloseBox(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setHasBackColor(false);
    // In front of the full-screen play window, with the keyboard, which goes back to the play
    // window when this one closes.
    setTakesKeyboardWhenShown(true);
    centreOnScreen();
}

// In the order of the window's controls.
void UpdateWindow::CreateControls() {
    createOfferControls();
    createSocket();
    createButtonRow();
    createLabels();
    setTabOrder(web, InstallButton);
    setTabOrder(InstallButton, LaterButton);
    setTabOrder(LaterButton, SkipButton);
    setTabOrder(SkipButton, CancelButton);
}

void UpdateWindow::createOfferControls() {
    Info2 = makeLabel(QStringLiteral("Info2"), UpdateWindowTexts::kXIsAvailable(),
                      framework::smallSystemFont());
    Info2->setWordWrap(true);
    place(Info2, {20, 46, 560, 30}, Lock::Left | Lock::Top | Lock::Right);

    web = new framework::HTMLViewer;
    web->setObjectName(QStringLiteral("web"));
    web->setProxyFinder(update::systemProxyFinder());
    place(web, {20, 110, 560, 238}, Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    // Copy and Select All of the Edit menu act on the release notes while they have the keyboard.
    web->addEditMenuHandlers();

    InstallButton =
        makeButton(QStringLiteral("InstallButton"), UpdateWindowTexts::kInstallUpdate());
    place(InstallButton, {402, 360, 178, 20}, Lock::Right | Lock::Bottom);
    setDefaultButton(InstallButton);
    InstallButton->onAction = [this] { InstallButton_Action(); };
}

void UpdateWindow::createSocket() {
    std::unique_ptr<framework::HTTPSocket> socket = update::makeDownloadSocket();
    socket->setParent(this);
    sock = socket.release();
    sock->setObjectName(QStringLiteral("sock"));
    // The installer may be as long as the feed says: it goes to its file piece by piece.
    sock->setBodyDelivery(framework::BodyDelivery::InPieces);
    sock->onError = [this](framework::SocketError error) { sock_Error(error); };
    sock->onHeadReceived = [this](int status, const framework::InternetHeaders&) {
        sock_HeadReceived(status);
    };
    sock->onPageReceived =
        [this](const QString& address, int status, const framework::InternetHeaders& headers,
               const QByteArray& content) { sock_PageReceived(address, status, headers, content); };
    sock->onReceiveProgress = [this](qint64 received, qint64 total, const QByteArray& newData) {
        sock_ReceiveProgress(received, total, newData);
    };
}

// The offer buttons, and in their row, hidden until a download runs, the bar and Cancel.
void UpdateWindow::createButtonRow() {
    bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("bar"));
    bar->setRange(0, progressMaximum);
    bar->setValue(0);
    place(bar, {20, 415, 398, 20}, Lock::Left | Lock::Right | Lock::Bottom);
    bar->hide();

    LaterButton = makeButton(QStringLiteral("LaterButton"), UpdateWindowTexts::kRemindMeLater());
    place(LaterButton, {240, 360, 150, 20}, Lock::Right | Lock::Bottom);
    setCancelButton(LaterButton);
    LaterButton->onAction = [this] { LaterButton_Action(); };

    SkipButton = makeButton(QStringLiteral("SkipButton"), UpdateWindowTexts::kSkipThisVersion());
    place(SkipButton, {26, 360, 202, 20}, Lock::Right | Lock::Bottom);
    SkipButton->onAction = [this] { SkipButton_Action(); };

    CancelButton = makeButton(QStringLiteral("CancelButton"), UpdateWindowTexts::kCancel());
    place(CancelButton, {430, 415, 150, 20}, Lock::Right | Lock::Bottom);
    CancelButton->hide();
    CancelButton->onAction = [this] { CancelButton_Action(); };
}

void UpdateWindow::createLabels() {
    ReleaseNotesLabel =
        makeLabel(QStringLiteral("ReleaseNotesLabel"), UpdateWindowTexts::kReleaseNotesLabel(),
                  framework::smallSystemFont());
    place(ReleaseNotesLabel, {20, 82, 263, 16}, Lock::Left | Lock::Top | Lock::Right);

    Info1 =
        makeLabel(QStringLiteral("Info1"), UpdateWindowTexts::kNewUpdateAvailable(), boldFont());
    place(Info1, {20, 14, 560, 20}, Lock::Left | Lock::Top | Lock::Right);

    EnableCancelButtonTimer = new framework::Timer(this);
    EnableCancelButtonTimer->setObjectName(QStringLiteral("EnableCancelButtonTimer"));
    EnableCancelButtonTimer->setPeriodMs(cancelDelayMs);
    EnableCancelButtonTimer->onAction = [this] { EnableCancelButtonTimer_Action(); };

    Warning = makeLabel(QStringLiteral("Warning"),
                        QStringLiteral("Testing only Windows update on Mac!"), QFont());
    QPalette red = Warning->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    Warning->setPalette(red);
    place(Warning, {295, 82, 281, 16}, {});
    Warning->hide();
}

void UpdateWindow::bar_Open() {
    setControlGeometry(bar, bar->geometry().translated(0, SkipButton->y() - bar->y()));
}

void UpdateWindow::CancelButton_Open() {
    setControlGeometry(CancelButton,
                       CancelButton->geometry().translated(0, SkipButton->y() - CancelButton->y()));
}

void UpdateWindow::Warning_Open() {
    Warning->hide();
}

void UpdateWindow::Init(const QString& version, const QString& releaseNotesAddress,
                        const QString& downloadAddress, int downloadLength,
                        const QString& downloadCheckSum, const QString& applicationName) {
    setWindowTitle(UpdateWindowTexts::kUpdateWindowTitle());
    DownloadURL = downloadAddress;
    DownloadLength = downloadLength;
    DownloadCheckSum = downloadCheckSum;
    m_plainHTTP = !isHTTPS(UpdaterEngine::URL);
    Info1->setText(replaceFirst(UpdateWindowTexts::kNewUpdateAvailable(), QStringLiteral("%"),
                                applicationName));
    QString offer = UpdateWindowTexts::kXIsAvailable();
    offer = replaceFirst(offer, QStringLiteral("%3"), runningVersion());
    offer = replaceFirst(offer, QStringLiteral("%2"), version);
    offer = replaceFirst(offer, QStringLiteral("%1"), applicationName);
    Info2->setText(offer);
    web->loadURL(releaseNotesAddress);
    showWindow();
}

void UpdateWindow::LaterButton_Action() {
    // Forgotten, so that the next check offers the same version again.
    UpdaterEngine::setLastUpdateVersion(QString());
    sock->close();
    close();
}

void UpdateWindow::SkipButton_Action() {
    sock->close();
    close();
}

void UpdateWindow::eventClose() {
    // However the window goes, a download goes with it, and nothing it still sends is heard.
    m_closed = true;
    sock->close();
    m_installer.discard();
    web->loadURL(QString());
    EnableCancelButtonTimer->setMode(framework::TimerMode::Off);
    forget(this);
    deleteLater();
}

void UpdateWindow::InstallButton_Action() {
    InstallButton->setEnabled(false);
    for (QWidget* offerButton : {InstallButton, LaterButton, SkipButton})
        offerButton->hide();
    bar->show();
    CancelButton->setEnabled(false);
    CancelButton->show();
    setCancelButton(CancelButton);
    EnableCancelButtonTimer->setMode(framework::TimerMode::Single);
    // A redirect never steps down from https to http, so the first address speaks for every
    // request of the download.
    if (!isHTTPS(DownloadURL))
        m_plainHTTP = true;
    // Refused before a byte is fetched: no length to hold the installer to, or plain http on
    // the way and no checksum to make up for it.
    if (DownloadLength <= 0) {
        framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile());
        return;
    }
    if (DownloadCheckSum.isEmpty() && m_plainHTTP) {
        framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile2());
        return;
    }
    // Anything longer than the installer is cut off as soon as it shows.
    sock->setMaximumLength(DownloadLength);
    // The body takes as long as it takes, as long as it keeps coming; a server that never
    // finishes its head, or that falls silent, sends nothing.
    sock->setHeaderTimeoutMs(headLimitMs);
    sock->setStallTimeoutMs(idleLimitMs);
    UpdaterEngine::SetSocketProxy(*sock);
    sock->get(DownloadURL);
}

void UpdateWindow::CancelButton_Action() {
    sock->close();
    close();
}

void UpdateWindow::EnableCancelButtonTimer_Action() {
    CancelButton->setEnabled(true);
}

// An answer that is neither the installer nor a redirect to it fails the length test whatever
// its body: it is refused at its head, before a byte of that body is fetched or written.
void UpdateWindow::sock_HeadReceived(int status) {
    if (!isOpen())
        return;
    m_bodyIsInstaller = status >= 200 && status <= 299;
    if (m_bodyIsInstaller || framework::isRedirect(status))
        return;
    sock->close();
    m_installer.discard();
    framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile());
}

void UpdateWindow::sock_ReceiveProgress(qint64 bytesReceived, qint64 totalBytes,
                                        const QByteArray& newData) {
    if (!isOpen())
        return;
    if (m_bodyIsInstaller) {
        m_installer.append(newData);
        if (m_installer.hasFailed()) {
            stopOnWriteFailure();
            return;
        }
    }
    // Without a total from the server, the feed's length stands in; neither may be 0.
    const qint64 total = totalBytes > 0 ? totalBytes : DownloadLength;
    if (total <= 0)
        return;
    const double percent = std::floor(double(bytesReceived) * 100.0 / double(total));
    bar->setValue(int(std::clamp(percent, 0.0, double(progressMaximum))));
}

// The body came in pieces, so the page brings none.
void UpdateWindow::sock_PageReceived(const QString& address, int status,
                                     const framework::InternetHeaders& headers,
                                     const QByteArray& /*content*/) {
    if (!isOpen())
        return;
    if (framework::isRedirect(status)) {
        ++RedirectCount;
        if (RedirectCount >= framework::redirectLimit) {
            UpdaterEngine::DisplayError(QStringLiteral("Too many redirects on download."));
            return;
        }
        // A location that may not be followed (another scheme, https down to http) is as good
        // as none.
        const QString target =
            framework::redirectTarget(address, headers.value(QStringLiteral("Location")));
        if (target.isEmpty()) {
            UpdaterEngine::DisplayError(QStringLiteral("No new location in redirect."));
            return;
        }
        sock->followRedirect(target);
        return;
    }
    SockPageReceived(status);
}

void UpdateWindow::sock_Error(framework::SocketError error) {
    if (!isOpen())
        return;
    m_installer.discard();
    // The body grew past the installer's length: the length test failed, not the network.
    if (error == framework::SocketError::ResponseTooLarge) {
        framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile());
        return;
    }
    SockError(static_cast<int>(error));
}

void UpdateWindow::SockError(int code) {
    UpdaterEngine::setLastUpdateVersion(QString());
    const QString number = QString::number(code);
    framework::msgBox(
        replaceFirst(UpdateWindowTexts::kNetworkError(), QStringLiteral("%"), number) +
        QStringLiteral("\n\n") + number + networkErrorDetail(code));
}

void UpdateWindow::SockPageReceived(int status) {
    const update::ChecksumRule rule =
        m_plainHTTP ? update::ChecksumRule::Required : update::ChecksumRule::WhenGiven;
    switch (m_installer.check(status, DownloadLength, DownloadCheckSum, rule)) {
    case update::InstallerCheck::WrongLength:
        m_installer.discard();
        framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile());
        return;
    case update::InstallerCheck::WrongChecksum:
        m_installer.discard();
        framework::msgBox(UpdateWindowTexts::kFailedToDownloadFile2());
        return;
    case update::InstallerCheck::Passed:
        break;
    }
    launchInstaller();
}

// The rest of the installer could go nowhere: the download ends at the first failed write.
void UpdateWindow::stopOnWriteFailure() {
    sock->close();
    const QString reason = m_installer.failure();
    m_installer.discard();
    reportWriteFailure(reason);
}

void UpdateWindow::reportWriteFailure(const QString& reason) {
    // Forgotten, so that the next check offers the version again.
    UpdaterEngine::setLastUpdateVersion(QString());
    const QString message = UpdateWindowTexts::kFailedToWriteUpdater();
    framework::msgBox(reason.isEmpty() ? message : message + QStringLiteral("\n\n") + reason);
}

void UpdateWindow::launchInstaller() {
    const std::optional<framework::FolderItem> installer = m_installer.take();
    if (!installer) {
        reportWriteFailure(m_installer.failure());
        return;
    }
    const int error = framework::launchFile(*installer);
    if (error != 0) {
        framework::msgBox(replaceFirst(UpdateWindowTexts::kFailedToLaunchUpdater(),
                                       QStringLiteral("%"), QString::number(error)));
        return;
    }
    framework::Application* application = framework::Application::current();
    if (!application)
        throw framework::NilObjectException(
            QStringLiteral("Quitting after the installer started: no application object"));
    application->quit(0);
}
