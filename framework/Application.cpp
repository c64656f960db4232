/*
 * Keeps the one current application object reachable through a static pointer, and routes menu
 * commands from the menu bar to handlers bound by item name. A triggered item is offered first to
 * the control with the keyboard and the controls that hold it, up to its window, and then to the
 * application's own handler. A control's bindings live in a child object of that control, so they
 * are deleted with it. Quitting sets a flag, closes the windows and only then calls the quitter.
 */
#include "framework/Application.h"

#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/MenuBar.h"

#include <QApplication>
#include <QWidget>

namespace framework {
namespace {
// A function-local static, so the pointer exists before any Application constructor writes to it.
Application*& currentApplication() {
    static Application* s_current = nullptr;
    return s_current;
}

// The menu handlers of one control, held by the control, so that they go with it.
class ControlMenuHandlers final : public QObject {
public:
    using QObject::QObject;
    std::map<QString, Application::MenuHandler> handlers;
};

// Looks at the control's direct children only; addControlMenuHandler makes a holder only when none
// is found, so it makes at most one per control.
ControlMenuHandlers* controlMenuHandlers(const QWidget& control) {
    for (QObject* child : control.children()) {
        if (auto* handlers = dynamic_cast<ControlMenuHandlers*>(child))
            return handlers;
    }
    return nullptr;
}

// The control with the keyboard: the application's, or the active window's when a popup took
// the application's focus for a moment.
QWidget* keyboardControl() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    QWidget* window = QApplication::activeWindow();
    return window ? window->focusWidget() : nullptr;
}

} // namespace

Application::Application() : m_quitter([](int exitCode) { QCoreApplication::exit(exitCode); }) {
    // The newest application replaces any earlier one as current.
    currentApplication() = this;
}

Application::~Application() {
    // Clears the pointer only while it still points here, so an older instance destroyed after a
    // newer one was made leaves the newer one current.
    if (currentApplication() == this)
        currentApplication() = nullptr;
}

Application* Application::current() {
    return currentApplication();
}

MenuBar* Application::menuBar() const {
    return m_menuBar;
}

void Application::setMenuBar(MenuBar* menuBar) {
    // Cuts the old bar's connections to this object, so a replaced bar no longer sends its
    // commands here.
    if (m_menuBar)
        disconnect(m_menuBar, nullptr, this, nullptr);
    m_menuBar = menuBar;
    if (!m_menuBar)
        return;
    connect(m_menuBar, &MenuItem::triggered, this, [this](const QString& name) {
        // Runs under dispatch, like the other entry points from Qt; the application's handler runs
        // only when no control handler answered true.
        dispatch("a menu command", [&] {
            if (!runControlMenuHandler(name))
                runMenuHandler(name);
        });
    });
}

void Application::addMenuHandler(const QString& itemName, MenuHandler handler) {
    // With no menu bar there is no item, and the bind fails as for a misspelt name.
    MenuItem* item = m_menuBar ? m_menuBar->find(itemName) : nullptr;
    if (!item)
        throw NilObjectException(
            QStringLiteral("cannot bind a handler to '%1': no menu item bears that name")
                .arg(itemName));
    // A second binding of the same name replaces the first.
    m_handlers[itemName] = std::move(handler);
    item->setShortcutActive(true);
}

bool Application::runMenuHandler(const QString& itemName) {
    const auto found = m_handlers.find(itemName);
    if (found == m_handlers.end())
        return false;
    // The handler's own answer is returned, so a bound handler that answers false looks to the
    // caller like no handler.
    return found->second();
}

void Application::addControlMenuHandler(QWidget* control, const QString& itemName,
                                        MenuHandler handler) {
    ControlMenuHandlers* handlers = controlMenuHandlers(*control);
    // Made as a child of control, so Qt deletes it, and every binding in it, together with the
    // control.
    if (!handlers)
        handlers = new ControlMenuHandlers(control);
    handlers->handlers[itemName] = std::move(handler);
}

bool Application::runControlMenuHandler(const QString& itemName) {
    // Walks from the keyboard control out through its parents and stops after its window, so
    // controls of other windows are never asked; for a text field in a panel, the field is asked
    // first, then the panel, then the window.
    for (QWidget* control = keyboardControl(); control;
         control = control->isWindow() ? nullptr : control->parentWidget()) {
        const ControlMenuHandlers* handlers = controlMenuHandlers(*control);
        if (!handlers)
            continue;
        const auto found = handlers->handlers.find(itemName);
        // A handler that answers false lets the walk go on to the next control out.
        if (found != handlers->handlers.end() && found->second())
            return true;
    }
    return false;
}

void Application::initialise(const std::function<void()>& lateStartup) {
    eventOpen();
    lateStartup();
}

int Application::exec() {
    return QApplication::exec();
}

void Application::quit(int exitCode) {
    // Set before any window closes, so each window can ask isQuitting() while it closes.
    m_quitting = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isWindow())
            window->close();
    }
    m_quitter(exitCode);
}

QString Application::executablePath() const {
    // A path set by tests wins; while it is empty, Qt's path of the running program is used.
    if (!m_executablePath.isEmpty())
        return m_executablePath;
    return QCoreApplication::applicationFilePath();
}

QString Application::shortVersion() const {
    // For example, version 2, 10, 3 gives 2.10.3.
    return QStringLiteral("%1.%2.%3").arg(m_majorVersion).arg(m_minorVersion).arg(m_bugVersion);
}

void Application::setVersion(int major, int minor, int bug) {
    m_majorVersion = major;
    m_minorVersion = minor;
    m_bugVersion = bug;
}

} // namespace framework
