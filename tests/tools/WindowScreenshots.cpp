/*
 * Saves screenshots of six of the program's windows as PNG files into one folder and prints each
 * saved path, exiting with failure if any shot was not saved. Each helper sets up one window as
 * the program would show it, waits for it to appear, grabs its area of the screen through
 * saveScreenshot and releases the single instances it made, so that the next helper starts from
 * new windows.
 */
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "app/WinAbout.h"
#include "framework/Canvas.h"
#include "framework/Exceptions.h"
#include "framework/SpecialFolder.h"
#include "framework/Window.h"
#include "play/Bopplet.h"
#include "services/FailureReporting.h"
#include "services/WinErrors.h"
#include "settings/WinPreferences.h"
#include "support/LoopbackHTTPServer.h"
#include "tests/app/RunAsProgram.h"
#include "update/SystemProxy.h"
#include "update/UpdateWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// Waits 300 ms so the window can paint, then grabs the part of the whole screen that its frame
// geometry covers, so the title bar and anything in front of the window are in the picture;
// answers false only when the PNG cannot be written.
bool saveScreenshot(QWidget& window, const QDir& folder, const QString& name) {
    QTest::qWait(300);
    const QRect frame = window.frameGeometry();
    const QPixmap picture =
        window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!picture.save(path))
        return false;
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
}

bool messagesWindow(const QDir& folder) {
    commonWE::installFailureReporter();
    commonWE::doDisplayError(QStringLiteral("The folder \"VLS Databases\" could not be found."));
    commonWE::getHandleException(
        framework::RuntimeException(QStringLiteral("use of a missing Sound object")),
        QStringLiteral("Window: Bopplet, Method: Bopplet.Canvas1.KeyUp"));
    WinErrors& window = WinErrors::instance();
    // Gives UIdoDisplayError up to two seconds to empty after the two messages above; a timeout
    // answers false without a screenshot.
    if (!QTest::qWaitFor([&] { return window.UIdoDisplayError.isEmpty(); }, 2000))
        return false;
    return saveScreenshot(window, folder, QStringLiteral("messages-window"));
}

// As the Preferences command shows it, with the shared menu bar.
bool preferencesWindow(const QDir& folder) {
    // A local App with MenuBar1 attached, so the window shows the shared menu bar; the App goes
    // when the function returns.
    App app;
    app.setMenuBar(&MenuBar1::instance());
    WinPreferences& window = WinPreferences::instance();
    window.showWindow();
    const bool saved = saveScreenshot(window, folder, QStringLiteral("preferences-window"));
    // Released so that the next helper's instance() builds a new preferences window.
    WinPreferences::release();
    return saved;
}

// The File menu open over the preferences window: its separator shows its line alone.
bool fileMenu(const QDir& folder) {
    App app;
    app.setMenuBar(&MenuBar1::instance());
    WinPreferences& window = WinPreferences::instance();
    window.showWindow();
    auto* menu = window.menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
    // False when no child menu is named FileMenu or the window is never exposed.
    if (!menu || !QTest::qWaitForWindowExposed(&window))
        return false;
    // Makes File the bar's active action, then waits for the menu's own window to be exposed and
    // shoots only that menu's frame.
    window.menuBar()->setActiveAction(menu->menuAction());
    const bool saved = QTest::qWaitForWindowExposed(menu) &&
                       saveScreenshot(*menu, folder, QStringLiteral("file-menu"));
    // Hidden before the release so that no open menu lingers into the next helper.
    menu->hide();
    WinPreferences::release();
    return saved;
}

// As the About command shows it, over the program's resources, the preferences window hidden as
// the Open sequence leaves it.
bool aboutWindow(const QDir& folder) {
    // The executable is taken to sit in bin beside the resources folder: for a resources folder
    // /build/Resources the path becomes /build/bin/Bopplet.
    framework::SpecialFolder::setExecutablePath(QFileInfo(QStringLiteral(BOPPLET_RESOURCES_DIR))
                                                    .dir()
                                                    .filePath(QStringLiteral("bin/Bopplet")));
    App app;
    app.setMenuBar(&MenuBar1::instance());
    app.setVersion(BOPPLET_VERSION_MAJOR, BOPPLET_VERSION_MINOR, 0);
    WinPreferences::instance().hide();
    app.HelpAboutBoppletX_Action();
    // False when the About command made no window.
    if (!WinAbout::exists())
        return false;
    const bool saved = saveScreenshot(WinAbout::instance(), folder, QStringLiteral("about-window"));
    WinAbout::release();
    // instance() above made the preferences window, so it is released here as well.
    WinPreferences::release();
    return saved;
}

// The program as a new user starts it, after a dozen key releases and two clicks.
bool playWindow(const QDir& folder) {
    framework::SpecialFolder::setExecutablePath(QFileInfo(QStringLiteral(BOPPLET_RESOURCES_DIR))
                                                    .dir()
                                                    .filePath(QStringLiteral("bin/Bopplet")));
    Startup startup;
    // Stands in for the event loop that Startup runs; it answers 0 after a saved shot and 1
    // otherwise.
    startup.eventLoop = [&] {
        Bopplet& window = Bopplet::instance();
        if (!QTest::qWaitForWindowExposed(&window))
            return 1;
        QWidget* canvas = window.Canvas1;
        // Each of the eleven characters of the literal is pressed and released in turn on the
        // canvas.
        for (const char key : QByteArrayLiteral("bopplet1234"))
            QTest::keyClick(canvas, key);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(300, 250));
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 2, 400));
        return saveScreenshot(window, folder, QStringLiteral("play-window")) ? 0 : 1;
    };
    return runAsProgram(startup) == 0;
}

// An offer as the feed check makes it at start-up, over the full-screen play window, its release
// notes from a loopback server.
bool updateWindow(const QDir& folder) {
    App app;
    app.setMenuBar(&MenuBar1::instance());
    app.setVersion(1, 0, 0);
    // Every lookup answers no proxy, so the notes are fetched straight from the loopback server.
    update::setSystemProxyLookup([](const QString&) { return std::nullopt; });
    testing_support::LoopbackHTTPServer server;
    server.setReply(
        QStringLiteral("/notes.html"),
        testing_support::HTTPReply::ok("<html><body><h2>Bopplet 1.1.0</h2><ul>"
                                       "<li>Twelve new animals with their sounds.</li>"
                                       "<li>Letters are spoken in the chosen voice.</li>"
                                       "<li>The Morse code of every key, in eight alphabets.</li>"
                                       "</ul><p>Thank you for playing!</p></body></html>",
                                       "text/html; charset=utf-8"));
    // A black full-screen window stands for the play window: the offer must come in front of it.
    framework::Window playWindow;
    playWindow.setBackColor(Qt::black);
    playWindow.setHasBackColor(true);
    playWindow.enterFullScreen();
    // Gives the change to full screen 200 ms before the offer appears over it.
    QTest::qWait(200);
    UpdateWindow& window = UpdateWindow::instance();
    window.Init(QStringLiteral("1.1.0"), server.address(QStringLiteral("/notes.html")),
                QStringLiteral("https://downloads.example/Bopplet-1.1.0.exe"), 1000, QString(),
                QStringLiteral("Bopplet"));
    const auto* notes = window.findChild<QTextEdit*>(QStringLiteral("web"));
    // The release notes count as loaded once the text edit named web holds any text, after five
    // seconds at most.
    const bool loaded = QTest::qWaitFor([&] { return !notes->toPlainText().isEmpty(); }, 5000);
    const bool saved = loaded && saveScreenshot(window, folder, QStringLiteral("update-window"));
    // The server and the black window go only when the function returns, after the offer window is
    // released.
    UpdateWindow::release();
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The names that the program's start-up gives Qt: the about window shows the application's.
    QCoreApplication::setOrganizationName(QStringLiteral("Varnlow Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Bopplet"));
    // The first argument names the folder, else the current one; nothing creates it, so a missing
    // folder makes every save fail.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    // Each helper runs whatever the earlier ones answered, so one failure still leaves the other
    // screenshots taken.
    const bool messages = messagesWindow(folder);
    const bool preferences = preferencesWindow(folder);
    const bool menu = fileMenu(folder);
    const bool update = updateWindow(folder);
    const bool about = aboutWindow(folder);
    // Last: it runs the whole program, which quits the application at its end.
    const bool play = playWindow(folder);
    return messages && preferences && menu && update && about && play ? EXIT_SUCCESS : EXIT_FAILURE;
}
