#pragma once

#include "framework/placing/PlacingCheck.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QPushButton;
class QScreen;
class QScrollArea;
class QTimer;

namespace framework {

class MenuBar;

// The window edges a control keeps its distance to when the window is resized.
enum class Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };
// The set of edges a control is locked to.
Q_DECLARE_FLAGS(Locks, Lock)
Q_DECLARE_OPERATORS_FOR_FLAGS(Locks)

// Base of every window: controls placed at absolute positions with edge locks, an optional
// shared menu bar, background colour, full screen, and the events the program handles.
// Subclasses create their controls in their constructor; windowCreated() then raises Open.
class Window : public QMainWindow {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window in front of all others: the one shown, brought forward or given the keyboard
    // last. Hiding a window leaves it in its place, so the front window may be hidden. Null when
    // no window exists.
    static Window* frontWindow();

    // Raises the Open event, once, after the subclass has created its controls. The event runs
    // without a guard: a failure passes to the code that created the window.
    void windowCreated();

    QWidget* content() const { return m_content; }
    // Puts control at rect (content coordinates) and keeps it to the locked edges on resize.
    // A placed control may be deleted at any time; the window then leaves it out.
    void place(QWidget* control, const QRect& rect, Locks locks);
    // Moves a placed control; its distances to the locked edges follow the new place.
    void setControlGeometry(QWidget* control, const QRect& rect);
    void setContentSize(int width, int height);
    // A window that is not resizable keeps its content size and has no maximise button.
    void setResizable(bool on);
    // A window without a close box has none in its frame and ignores a close that the window
    // manager asks for (Alt+F4); quitting the application still closes it.
    void setHasCloseBox(bool on);
    // Places the window, its frame included, in the middle of the main screen's available area,
    // or against its right edge with the frame's top at top from the screen's top. A window
    // manager frames a window only once it is on screen, may place it by its own rules as it maps
    // it, or move it after the program placed it: a window shown is placed so again until it has
    // stood there, framed, for a moment, and so again each time it is mapped or framed anew (a
    // window manager places a window mapped anew by its own rules), until the user moves it; after
    // that it stays where the user puts it.
    void centreOnScreen();
    void placeAtRightEdge(int top);
    // Whether the window's content scrolls: a window that is not resizable and too large for its
    // screen's available area is shown smaller, wholly inside it, frame included, and its content
    // scrolls, with the default button in view. A window that fits has the size it asked for.
    bool contentScrolls() const { return m_scrollArea != nullptr; }
    // The placed controls that still exist, in the order they were placed, counted from 0.
    int controlCount() const;
    // Throws OutOfBoundsException for an index outside 0 to controlCount() - 1.
    QWidget* control(int index) const;

    void setMenuBar(const MenuBar& menuBar);
    // Carries the application's menu bar, when the application has one.
    void useApplicationMenuBar();
    // Answers the shortcuts of the application's menu bar, when it has one, without showing the
    // bar: every window of the program reaches the menu commands.
    void useApplicationShortcuts();
    void setMenuBarVisible(bool visible);
    bool isMenuBarVisible() const;

    // Without a colour of its own a window shows its plain background: the system's window
    // background, unless the window names another.
    bool hasBackColor() const { return m_hasBackColor; }
    void setHasBackColor(bool on);
    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    void setPlainBackground(const QColor& color);
    // The colour that the window's background shows: its own colour, or its plain background.
    QColor backgroundColour() const;

    // Shows the window, also a minimised one, and brings it to the front. It moves the keyboard
    // to a window that takes the keyboard when shown, and to any window that is the only one of
    // the program on screen.
    void showWindow();
    // Shows the window once the event loop next turns, unless it is shown or hidden before: a
    // window made only to be hidden at once never goes on screen. Another window shown meanwhile
    // puts this one on screen first, behind itself, as an immediate show would have.
    void showWindowSoon();
    // When a window of the program hides, the keyboard goes to the front window of those that take
    // it when shown, or else to the front window on screen, also without a window manager.
    void setTakesKeyboardWhenShown(bool on) { m_takesKeyboardWhenShown = on; }
    bool takesKeyboardWhenShown() const { return m_takesKeyboardWhenShown; }
    // A floating window asks to stay above other windows: it shows over a full-screen window.
    bool isFloating() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
    // Whether the window entered full screen, to stay there while it is shown.
    bool keepsFullScreen() const { return m_keepsFullScreen; }
    // Hands the keyboard on, once leaving has hidden, as a window does when it hides; message
    // boxes, which are not windows of this kind, call it when they close. It happens at the next
    // turn of the event loop, and not when leaving is on screen again by then. Another window that
    // has the keyboard keeps it.
    static void passKeyboardOn(const QWidget* leaving);
    // No other window of the program is visible; a minimised one counts as visible.
    bool isTheOnlyVisibleWindow() const;
    void setVisible(bool visible) override;
    void minimise();
    // Hides the window and shows it again a moment later, unless the program shows or hides it
    // meanwhile, so that a window manager that let it go, or placed it wrongly as it mapped it,
    // takes it in anew. Nothing for a window that is not on screen.
    void showAgain();
    // Off the screen only until showAgain(), or the check that it is on screen, shows it again.
    bool isShowingAgain() const { return m_reshowPending; }
    // Fills the main screen; sets the geometry first so that it also works without a window
    // manager. The screen-sized drawing surface is prepared at once, before the first paint. The
    // window stays full screen: when the window system takes the state away while the window is
    // shown (a window manager may, when the window is hidden and at once shown again), or lies it
    // elsewhere than its monitor or beneath a panel, it is asked for again (see
    // stacking/StackingCheck.h).
    void enterFullScreen();
    // Repaints the window; with erase the subclass also drops whatever it had drawn.
    virtual void refresh(bool erase);

    // Return and Enter press the default button, Escape presses the cancel button. A later call
    // replaces the earlier button.
    void setDefaultButton(QPushButton* button);
    void setCancelButton(QPushButton* button);

protected:
    virtual void eventOpen() {}
    virtual void eventActivate() {}
    virtual bool eventKeyDown([[maybe_unused]] const QString& key) { return false; }
    virtual bool eventKeyUp([[maybe_unused]] const QString& key) { return false; }
    virtual bool eventMouseDown([[maybe_unused]] const QPoint& position) { return false; }
    virtual void eventMouseUp([[maybe_unused]] const QPoint& position) {}
    // Answers true to keep the window open.
    virtual bool eventCancelClose([[maybe_unused]] bool appQuitting) { return false; }
    // Raised when a close went through: the window is gone for good.
    virtual void eventClose() {}

    // A menu shortcut that reaches the window as a key runs its command and goes no further.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placement {
        QPointer<QWidget> control;
        Locks locks;
        int left = 0;
        int top = 0;
        int rightGap = 0;
        int bottomGap = 0;
        int width = 0;
        int height = 0;
    };
    void applyLocks(Placement& placement) const;
    void showIfPending();
    // Asks the window system for the keyboard every time: a window hidden and shown again may
    // still count as active in Qt while the keyboard has gone elsewhere, and activateWindow()
    // would then ask for nothing.
    void takeKeyboard();
    void keepFullScreen();
    // Makes a window that is not resizable lie wholly inside its screen's available area, frame
    // included, as it is shown, and again once the window manager has framed it.
    void fitOnScreen();
    // Places the window by the rule it was given, with the frame it has now.
    void placeOnScreen();
    // Where Qt scales the program's points to pixels, it places a window only at whole points and
    // rounds its frame's margins to them, so that the window may miss its place by a pixel: a
    // window on screen is placed again in the window system's own pixels, by the frame it has
    // there now.
    void placeInPixels(const QScreen& screen);
    // Where the rule puts the top-left corner of a frame of frameSize, in the window system's
    // pixels, on the main screen's monitor and in the part of it that panels leave.
    QPoint framePlaceInPixels(const QScreen& screen, const QSize& frameSize) const;
    // Looks at a window placed by a rule on the X server every little while once it is shown, and
    // places it again while it stands elsewhere, a few times at most, until it has stood where
    // the rule puts it, framed, for a few looks in a row, or the while is over. Under a window
    // manager it is then the user's to move; the rule holds for the next time the window is mapped
    // or framed anew until the user moves it, or drops at once when the window manager kept the
    // window elsewhere.
    void keepPlacedSoon();
    void keepPlaced();
    // A move of a window that stood where its rule put it, shown in the frame it was placed with,
    // that leaves it elsewhere is the user's: the rule no longer holds.
    void noteMoveSoon();
    // Without a window manager, a full-screen window covers the monitor exactly, in pixels.
    void fillMonitorInPixels();
    // Once the window manager has framed the window, or framed it anew: fits it and places it
    // again with the frame, and keeps its default button in view.
    void takeInFrame();
    // The frame's margins as Qt knows them now: none before a window manager has framed it.
    QMargins currentFrameMargins() const;
    // Puts the content into a scroll area, once.
    void scrollContent();
    // Scrolls the content so that the default button shows, when it scrolls.
    void bringDefaultButtonIntoView();
    // On X11 a window hidden and shown again before the window manager has taken in the hiding
    // can stay off screen: the manager takes the new map for the window it still holds, then
    // lets the window go. A window shown there is looked at again shortly after; one that is
    // meant to be on screen and is not is hidden, and shown again a moment later, a few times at
    // most.
    void checkOnScreenSoon(int attemptsLeft);
    void checkOnScreenSoon(int attemptsLeft, int looksLeft);
    void showAgain(int checksLeft);
    // Shows the window; on X11 a window that the window manager has yet to withdraw after it was
    // hidden (see awaitsWithdrawalOnX11) is mapped only once it has, or once the wait is over: it
    // counts as shown meanwhile, but Qt keeps it off the screen.
    void mapWhenWithdrawn();
    // Ends the wait of mapWhenWithdrawn, leaving the window hidden.
    void stopAwaitingWithdrawal();
    Placement* placementOf(QWidget* control);
    // Qt answers a window's shortcuts only while it counts the window active, but the window
    // system can hand keys to a window before that: without a window manager the keys go to the
    // window under the pointer. A key press that comes here and is the shortcut of one of the
    // window's enabled actions triggers it; true when the key was such a shortcut.
    bool triggerShortcut(const QKeyEvent& event);

    QWidget* m_content = nullptr;
    std::vector<Placement> m_placements;
    void bindButtonKeys();
    void setFrameHint(Qt::WindowType hint, bool on);

    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_cancelButton;
    // The key shortcuts are made once: two shortcuts on one key would make it ambiguous, and Qt
    // fires neither.
    bool m_buttonKeysBound = false;
    bool m_hasBackColor = false;
    QColor m_backColor = Qt::white;
    std::optional<QColor> m_plainBackground;
    bool m_resizable = true;
    bool m_hasCloseBox = true;
    bool m_takesKeyboardWhenShown = false;
    bool m_showPending = false;
    // Hidden by the check that it is on screen, to be shown again by it.
    bool m_reshowPending = false;
    // Looks, while the window waits to be mapped, whether the window manager has withdrawn it.
    QTimer* m_withdrawalTimer = nullptr;
    QElapsedTimer m_withdrawalWait;
    bool m_keepsFullScreen = false;
    // The window system took full screen away last, not the program.
    bool m_fullScreenTakenAway = false;
    // The frame margins that the window was last fitted and placed with.
    QMargins m_knownFrame;
    // Where the window goes, by the screen, its available area and the window's size with the
    // frame, in points or in the window system's pixels, until the user moves it, or a window
    // manager keeps it elsewhere (see keepPlacedSoon); empty after that, or without a rule.
    std::function<QPoint(const QRect& screen, const QRect& area, const QSize& frameSize,
                         qreal pixelsPerPoint)>
        m_placing;
    // Where the frame stood, in the window system's pixels, when the program last saw the window
    // placed by its rule under a window manager and stopped looking; empty while it looks.
    std::optional<QPoint> m_placedFrame;
    // Drives keepPlaced() while a window placed by a rule settles; made at the first show.
    QTimer* m_placingTimer = nullptr;
    PlacingCheck m_placingCheck;
    QScrollArea* m_scrollArea = nullptr;
    // Ends before the drawing surface it prepares goes with the window.
    std::jthread m_surfacePreparation;
};

} // namespace framework
