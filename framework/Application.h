#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QWidget;

namespace framework {

class MenuBar;

// The application object: menu handlers bound by menu-item name, the menu bar, the Open event,
// quitting, the executable and the version numbers. Exactly one exists while the program runs;
// current() reaches it.
class Application : public QObject {
    Q_OBJECT
public:
    using MenuHandler = std::function<bool()>;
    using Quitter = std::function<void(int exitCode)>;

    Application();
    ~Application() override;

    static Application* current();

    // Null once the bar has been deleted.
    MenuBar* menuBar() const;
    void setMenuBar(MenuBar* menuBar);

    // Binds the item of that name to handler; the item's shortcut becomes live. Throws
    // NilObjectException when no item of the menu bar bears the name, so that a misspelt name
    // cannot leave a command without its handler.
    void addMenuHandler(const QString& itemName, MenuHandler handler);
    // Runs the handler bound to the item; false when none is bound.
    bool runMenuHandler(const QString& itemName);

    // Binds the item of that name to handler on control: while control, or a control inside it,
    // has the keyboard, the command goes to it first, and on to the application's handler only
    // when it answers false. The item's shortcut is left as it is, so that the control keeps its
    // own keys and no key becomes ambiguous. The binding goes with the control; a name that no
    // item bears is never run.
    static void addControlMenuHandler(QWidget* control, const QString& itemName,
                                      MenuHandler handler);
    // Runs what the control with the keyboard, or a control that holds it, has bound to the item,
    // from the innermost out; false when none has a handler that answers true.
    static bool runControlMenuHandler(const QString& itemName);

    // Raises the Open event, then runs lateStartup, as the framework's initialisation does. The
    // Open event comes first so that the windows it refers to are made inside it, and a failure
    // in their creation reaches its own handling.
    void initialise(const std::function<void()>& lateStartup);
    int exec();

    // Closes every window (each is told that the application quits), then ends the event loop.
    void quit(int exitCode = 0);
    bool isQuitting() const { return m_quitting; }
    // Tests replace what quitting finally does; the default ends the Qt event loop.
    void setQuitter(Quitter quitter) { m_quitter = std::move(quitter); }

    QString executablePath() const;
    // Tests put the executable elsewhere, so that what lies beside it is theirs.
    void setExecutablePath(QString path) { m_executablePath = std::move(path); }
    int majorVersion() const { return m_majorVersion; }
    int minorVersion() const { return m_minorVersion; }
    int bugVersion() const { return m_bugVersion; }
    QString shortVersion() const;
    void setVersion(int major, int minor, int bug);

protected:
    virtual void eventOpen() {}

private:
    QPointer<MenuBar> m_menuBar;
    std::map<QString, MenuHandler> m_handlers;
    Quitter m_quitter;
    QString m_executablePath;
    bool m_quitting = false;
    int m_majorVersion = 0;
    int m_minorVersion = 0;
    int m_bugVersion = 0;
};

} // namespace framework
