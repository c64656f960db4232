#include "framework/stacking/StackingCheck.h"

#include "framework/Guard.h"
#include "framework/keyboard/WindowKeyboard.h"
#include "framework/stacking/ServerStacking.h"
#include "framework/stacking/WindowStacking.h"
#include "framework/Window.h"
#include "framework/x11/WindowMapping.h"
#include "framework/x11/X11Display.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace framework::stacking {
namespace {

// What the check finds wrong and asks for, with QT_LOGGING_RULES=framework.stacking.debug=true.
Q_LOGGING_CATEGORY(stackingLog, "framework.stacking", QtWarningMsg)

// When the reads after a change come, from the change on; the later ones catch a window manager
// that is slow on a busy machine.
// Two reads in a row lie far enough apart for a window manager to have done what it was doing at
// the first, also on a busy machine.
constexpr int readDelaysMs[] = {0, 300, 600, 1000, 1600, 2500, 4000};
// How many reads may ask for something until the program or the user changes something again:
// enough for each way of asking in turn.
constexpr int requestsPerChange = 6;
// Reads that the event loop runs back to back, once it was held up on a busy machine or as a change
// comes just after a read of the one before, are one look: the window manager had no time between
// them to do what it was doing at the first.
constexpr auto shortestGapBetweenReads = std::chrono::milliseconds(200);

enum class FaultKind {
    // A window that should stand above the full-screen window stands beneath it.
    Beneath,
    // The window that the program, the user or the window manager brought forward last stands
    // behind another window of the program that does not fill the screen.
    Behind,
    // The window manager does not hold the full-screen window full screen.
    NotFullScreen,
    // It holds it full screen, but lies it elsewhere than its monitor, or beneath a panel.
    FullScreenElsewhere,
};

struct Fault {
    FaultKind kind;
    Window* window;
    // The window that window should stand above, for Beneath and Behind.
    Window* lower;
    friend bool operator==(const Fault&, const Fault&) = default;
};

// How often a fault has been asked to be put right since the program or the user last changed
// something: a window manager that does not heed a request is asked in a stronger way.
struct Asked {
    Fault fault;
    int times = 0;
};

struct Checks {
    // Counts the changes: the reads of an earlier change give way to those of the last.
    int change = 0;
    int requestsLeft = requestsPerChange;
    // What the last read saw wrong, and when it read.
    std::vector<Fault> lastSeen;
    std::chrono::steady_clock::time_point lastRead;
    std::vector<Asked> asked;
};

Checks& checks() {
    static Checks s_checks;
    return s_checks;
}

bool isShown(const Window& window) {
    return window.isVisible() && !window.isMinimized() && window.windowHandle();
}

bool belongsAbove(const Window& window, const Window& fullScreen) {
    const QWindow* owner = window.windowHandle()->transientParent();
    return &window != &fullScreen && !window.keepsFullScreen() &&
           (window.isFloating() || owner == fullScreen.windowHandle());
}

// The monitor that holds window, in the server's pixels.
QRect monitorOf(const QWindow& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return {};
    const QRect points = screen->geometry();
    return serverMonitorRect(screen->name())
        .value_or(QRect(points.topLeft(), points.size() * screen->devicePixelRatio()));
}

void addFullScreenFaults(const ServerStacking& stacking, Window& window,
                         std::vector<Fault>& faults) {
    const QWindow& handle = *window.windowHandle();
    // Without a window manager nothing takes full screen away or moves the window.
    if (!stacking.underWindowManager())
        return;
    if (!isFullScreenOnServer(handle)) {
        faults.push_back({FaultKind::NotFullScreen, &window, nullptr});
        return;
    }
    const QRect monitor = monitorOf(handle);
    // Its inside covers the monitor, also where a frame around it lies off the screen (fluxbox's
    // may, with the window pushed down by the title bar that it does not show).
    if (serverClientRect(handle) != monitor || stacking.hasPanelAbove(handle, monitor))
        faults.push_back({FaultKind::FullScreenElsewhere, &window, nullptr});
}

// A window brought forward stands in front of the program's other windows that do not fill the
// screen (mutter gives a window clicked on its title bar the keyboard, but leaves it behind the
// floating window).
void addFrontFaults(const ServerStacking& stacking, std::vector<Fault>& faults) {
    Window* front = stacking::front();
    const auto standsAmongThem = [&](const Window& window) {
        return isShown(window) && !window.keepsFullScreen() &&
               stacking.holds(*window.windowHandle());
    };
    if (!front || !standsAmongThem(*front))
        return;
    for (Window* other : stacking::windows()) {
        if (other != front && standsAmongThem(*other) &&
            !stacking.isAbove(*front->windowHandle(), *other->windowHandle()))
            faults.push_back({FaultKind::Behind, front, other});
    }
}

std::vector<Fault> faultsOn(const ServerStacking& stacking) {
    std::vector<Fault> faults;
    const std::vector<Window*> windows = stacking::windows();
    for (Window* fullScreen : windows) {
        if (!fullScreen->keepsFullScreen() || !isShown(*fullScreen) ||
            !stacking.holds(*fullScreen->windowHandle()))
            continue;
        // While another window owns the keyboard (a parent's window is open), a window manager
        // may let a panel over the full-screen window (xfwm4 does), and asking for full screen
        // again would have it hand the full-screen window the keyboard: that waits until the
        // full-screen window owns the keyboard again, a change that is checked in turn.
        const Window* keyboardOwner = keyboard::owner();
        if (!keyboardOwner || keyboardOwner == fullScreen)
            addFullScreenFaults(stacking, *fullScreen, faults);
        for (Window* window : windows) {
            if (!isShown(*window) || !belongsAbove(*window, *fullScreen))
                continue;
            // A window that is not on screen yet is read again later.
            if (stacking.holds(*window->windowHandle()) &&
                !stacking.isAbove(*window->windowHandle(), *fullScreen->windowHandle()))
                faults.push_back({FaultKind::Beneath, window, fullScreen});
        }
    }
    addFrontFaults(stacking, faults);
    return faults;
}

bool lists(const std::vector<Fault>& faults, const Fault& fault) {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

int timesAsked(const Fault& fault) {
    const std::vector<Asked>& asked = checks().asked;
    const auto found = std::find_if(asked.begin(), asked.end(),
                                    [&](const Asked& entry) { return entry.fault == fault; });
    return found == asked.end() ? 0 : found->times;
}

void noteAsked(const Fault& fault) {
    std::vector<Asked>& asked = checks().asked;
    const auto found = std::find_if(asked.begin(), asked.end(),
                                    [&](const Asked& entry) { return entry.fault == fault; });
    if (found == asked.end())
        asked.push_back({fault, 1});
    else
        ++found->times;
}

const char* describe(FaultKind kind) {
    switch (kind) {
    case FaultKind::Beneath:
        return "stands beneath the full-screen window";
    case FaultKind::Behind:
        return "was brought forward but stands behind another window";
    case FaultKind::NotFullScreen:
        return "is not full screen";
    case FaultKind::FullScreenElsewhere:
        return "is full screen elsewhere than its monitor, or beneath a panel";
    }
    return "";
}

// A window put beneath the full-screen window is raised, as the program raises a window brought
// forward; where it stays beneath, the window manager is asked to stack it directly above the
// full-screen window, as a pager asks; where it stays beneath even so, whom it belongs to is taken
// back and announced anew, as a window manager that read it too early (fluxbox, which then keeps
// the window in a lower layer than its owner's) takes it in only as it changes. The windows keep
// the program's order, the raised ones from the back forwards, the restacked ones from the front
// backwards: beneath lists them front to back.
void putAbove(const std::vector<const Fault*>& beneath) {
    for (auto fault = beneath.rbegin(); fault != beneath.rend(); ++fault) {
        if (timesAsked(**fault) == 0)
            (*fault)->window->raise();
    }
    for (const Fault* fault : beneath) {
        const QWindow& handle = *fault->window->windowHandle();
        const bool belongs =
            fault->kind == FaultKind::Beneath && handle.transientParent() != nullptr;
        const int times = timesAsked(*fault);
        if (times == 2 && belongs)
            withdrawTransientParent(handle);
        else if (times >= 3 && belongs)
            announceTransientParent(handle);
        if (times >= 1)
            restackAboveOnServer(handle, *fault->lower->windowHandle());
    }
}

// A window manager that holds a window full screen in its own way is asked to drop it and take it
// anew (xfwm4 then puts it above its panel); where that does not help, the window is shown again
// (fluxbox then lies it on its monitor).
void putFullScreen(const Fault& fault) {
    const QWindow& handle = *fault.window->windowHandle();
    const int times = timesAsked(fault) + (fault.kind == FaultKind::FullScreenElsewhere ? 1 : 0);
    if (times == 0)
        requestFullScreenOnServer(handle, FullScreenRequest::Enter);
    else if (times == 1)
        requestFullScreenOnServer(handle, FullScreenRequest::EnterAgain);
    else
        fault.window->showAgain();
}

void ask(const std::vector<Fault>& faults) {
    for (const Fault& fault : faults) {
        qCDebug(stackingLog) << fault.window->windowTitle() << describe(fault.kind)
                             << "asked before:" << timesAsked(fault);
        if (fault.kind == FaultKind::NotFullScreen || fault.kind == FaultKind::FullScreenElsewhere)
            putFullScreen(fault);
    }
    std::vector<const Fault*> beneath;
    for (const Window* window : stacking::windows()) {
        for (const Fault& fault : faults) {
            if (fault.kind != FaultKind::NotFullScreen &&
                fault.kind != FaultKind::FullScreenElsewhere && fault.window == window)
                beneath.push_back(&fault);
        }
    }
    putAbove(beneath);
    for (const Fault& fault : faults)
        noteAsked(fault);
}

void putRight() {
    Checks& state = checks();
    const auto now = std::chrono::steady_clock::now();
    if (now - state.lastRead < shortestGapBetweenReads)
        return;
    const std::optional<ServerStacking> stacking = ServerStacking::read();
    if (!stacking)
        return;
    state.lastRead = now;
    std::vector<Fault> faults = faultsOn(*stacking);
    std::vector<Fault> seenTwice;
    std::copy_if(faults.begin(), faults.end(), std::back_inserter(seenTwice),
                 [&](const Fault& fault) { return lists(state.lastSeen, fault); });
    state.lastSeen = std::move(faults);
    if (seenTwice.empty() || state.requestsLeft <= 0)
        return;
    --state.requestsLeft;
    ask(seenTwice);
}

} // namespace

void putRightSoon(Change change) {
    if (!x11::onX11())
        return;
    Checks& state = checks();
    if (change == Change::ByProgram) {
        state.requestsLeft = requestsPerChange;
        state.asked.clear();
    }
    const int current = ++state.change;
    for (const int delayMs : readDelaysMs) {
        QTimer::singleShot(delayMs, QCoreApplication::instance(), [current] {
            if (current == checks().change)
                dispatch("the check of how the windows stand", [] { putRight(); });
        });
    }
}

} // namespace framework::stacking
