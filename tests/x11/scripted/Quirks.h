#pragma once

#include <limits>

namespace scripted_wm {

// A quirk that acts this many times acts every time.
constexpr int always = std::numeric_limits<int>::max();

// Whether a window that maps as a transient is kept directly beneath its owner, whatever is asked.
enum class BeneathOwner {
    Never,
    // Until its WM_TRANSIENT_FOR is deleted and set anew: fluxbox read it too early, and kept the
    // window in a lower layer than its owner's until the property changed.
    UntilAnnouncedAnew,
    // For as long as it is mapped: a window manager that heeds nothing.
    ForGood,
};

// Which _NET_WM_STATE requests to add full screen the manager heeds; requests to remove it are
// always heeded.
enum class FullScreenRequests {
    Heeded,
    // Only those that say who sends them: those that do not, as Qt's own, are turned down.
    HeededWhenTheySayWhoAsks,
    // Only one that follows a remove: the manager holds the window full screen in its own idea
    // whatever the window's state says, until full screen is removed.
    HeededAfterARemove,
    TurnedDown,
};

// The ways in which real window managers were seen to stack or hold the program's windows
// otherwise than it asked, each of which a test switches on to reach the program's answer to it.
// All are off by default: the manager is then an ordinary one.
struct Quirks {
    // kwin and icewm: a window mapped, or activated through _NET_ACTIVE_WINDOW, goes above every
    // window of its layer, its own transients too; they put the messages window beneath the play
    // window when the play window came back.
    bool mappedOrActivatedAboveTransients = false;
    // kwin: a full-screen window raised, by a click or a program's request, goes above its own
    // transients.
    bool fullScreenRaisedAboveTransients = false;
    // The raises that programs ask through a ConfigureRequest's stack mode are ignored.
    bool programRaisesIgnored = false;
    // _NET_RESTACK_WINDOW is ignored.
    bool restacksIgnored = false;
    BeneathOwner beneathOwner = BeneathOwner::Never;
    // mutter: a full-screen window unmapped and mapped again is not full screen any more, the next
    // so many times.
    int fullScreenDroppedAtMapAgain = 0;
    FullScreenRequests fullScreenRequests = FullScreenRequests::Heeded;
    // xfwm4: once the keyboard leaves a full-screen window, panels stand above it until its full
    // screen is removed and added again.
    bool panelOverFullScreenUntilEnteredAgain = false;
    // mutter: a click on a title bar activates the window without raising it.
    bool titleBarClickActivatesOnly = false;
    // i3 on a busy machine: a window taken in has its WM_STATE written this long before the
    // manager maps it, so that a program sees it held by the manager and not mapped yet.
    int mapsAfterTakingInMs = 0;
    // A window that one of the quirks above stacked above its own transients has them raised above
    // it again this long after, as a window manager that puts its own fault right; with 0, when the
    // test says so (ScriptedWindowManager::putItsFaultsRightNow).
    int putsRightAfterMs = 0;
};

// Whether a quirk that acts times more times acts now, which it counts.
inline bool use(int& times) {
    if (times <= 0)
        return false;
    if (times != always)
        --times;
    return true;
}

} // namespace scripted_wm
