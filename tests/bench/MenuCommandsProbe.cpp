// Drives the real program in an X server as a new user would and checks that every menu command
// acts through its shortcut while the full-screen play window has the keyboard: Ctrl+W, Ctrl+B,
// Ctrl+K, Ctrl+R, Ctrl+S, Ctrl+, (then Escape), Ctrl+A (then a key to close the about window)
// and Ctrl+Q, which must end the program with exit code 0. It reads the settings file that the
// switches write. tools/check_menu_commands.sh runs it under Xvfb.
//
// Usage: bopplet_commands_probe PROGRAM SETTINGS_FILE OUTDIR

// Qt before Xlib, whose macros (Bool, ...) break Qt's headers.
#include "SavedSettings.h"

#include "XProbe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using xprobe::Clock;
using xprobe::XSession;

// How long run waits after launching for a full-screen window to be painted; past it the whole
// probe fails through XSession::fail rather than a single check.
constexpr auto startTimeout = std::chrono::seconds(20);
// The legend of command keys in the play window's bottom-right corner, with a margin.
constexpr int legendWidth = 110;
constexpr int legendHeight = 130;

// The steps run in a fixed order, wipeClean, switches, preferences, about, then Ctrl+Q, and each
// later step leans on the earlier ones leaving the play window white, empty and holding the
// keyboard.
class Probe : xprobe::Script {
public:
    // The settings path becomes a QString for xprobe::savedSetting; the program path is not kept
    // and goes to run instead.
    Probe(const char* settingsFile, std::string folder)
        : m_settingsFile(QString::fromLocal8Bit(settingsFile)), m_folder(std::move(folder)) {}

    int run(const char* program);

private:
    // Until run finds the play window m_play is 0, so this answers false rather than matching a
    // window that has no keyboard.
    bool playWindowHasTheKeyboard() { return m_play != 0 && m_x.keyboardWindow() == m_play; }
    bool playWindowFillsTheScreen() {
        const auto shown = m_x.viewableWindows("Bopplet");
        // Exactly one viewable window of that title may show; a second one, even if m_play covers
        // the screen, fails the check.
        return shown.size() == 1 && shown[0] == m_play && m_x.coversTheScreen(m_play);
    }
    // Pixels that differ from colour, outside the legend.
    int pixelsOtherThan(QRgb colour) {
        // The legend is skipped as the bottom-right 110 by 130 pixels: on a 1024x768 screen, every
        // pixel with x at least 914 and y at least 638.
        const QImage screen = m_x.screenshot();
        int other = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const bool inLegend =
                    x >= screen.width() - legendWidth && y >= screen.height() - legendHeight;
                // Setting the alpha byte to full makes each pixel compare as opaque, so only its
                // colour decides whether it matches the opaque white or black asked for.
                other += !inLegend && (screen.pixel(x, y) | 0xff000000u) != colour ? 1 : 0;
            }
        }
        return other;
    }
    std::string saved(const char* key) { return xprobe::savedSetting(m_settingsFile, key); }

    void wipeClean();
    void switches();
    void preferences();
    void about();

    Window m_play = 0;
    QString m_settingsFile;
    std::string m_folder;
};

// Typing must first colour some pixels, so that the zero count after Ctrl+W shows a wipe and not a
// screen that was never drawn on.
void Probe::wipeClean() {
    for (const KeySym key : {XK_a, XK_s, XK_d, XK_f, XK_j, XK_k})
        tap(key);
    check(pixelsOtherThan(0xffffffffu) > 0, "typing draws objects");
    m_x.saveScreenshot(m_folder + "/commands-before-wipe.png");
    check(playWindowHasTheKeyboard(), "the play window has the keyboard before Ctrl+W");
    chord(XK_w);
    check(pixelsOtherThan(0xffffffffu) == 0, "Ctrl+W wipes the screen clean");
}

// Each switch is pressed twice, so it ends where it began; the background returns to white before
// later steps count non-white pixels.
void Probe::switches() {
    const struct {
        KeySym key;
        const char* name;
        const char* setting;
        const char* first;
        const char* second;
    } keys[] = {
        {XK_b, "Ctrl+B", "BlackBackground", "True", "False"},
        {XK_k, "Ctrl+K", "ActualLetters", "True", "False"},
        {XK_r, "Ctrl+R", "RotateLetters", "True", "False"},
        {XK_s, "Ctrl+S", "PlaySounds", "False", "True"},
    };
    for (const auto& [key, name, setting, first, second] : keys) {
        // The first value expected is the one after a single press: Ctrl+S expects False first,
        // meaning sounds start on, while the others start off.
        for (const char* expected : {first, second}) {
            const std::string what = std::string(name) + " saves " + setting + "=" + expected;
            check(playWindowHasTheKeyboard(), std::string("the play window has the keyboard "
                                                          "before ") +
                                                  name);
            chord(key);
            check(saved(setting) == expected, what);
            if (key != XK_b)
                continue;
            // For Ctrl+B the first pass expects True and a fully black screen outside the legend,
            // and the second expects False and white.
            const bool black = std::string(expected) == "True";
            check(pixelsOtherThan(black ? 0xff000000u : 0xffffffffu) == 0,
                  black ? "Ctrl+B turns the background black" : "Ctrl+B turns it white again");
            check(playWindowFillsTheScreen(), "the play window still fills the screen");
            if (black)
                m_x.saveScreenshot(m_folder + "/commands-black-background.png");
        }
    }
}

void Probe::preferences() {
    check(playWindowHasTheKeyboard(), "the play window has the keyboard before Ctrl+,");
    chord(XK_comma);
    const auto shown = m_x.viewableWindows("Preferences");
    check(shown.size() == 1, "Ctrl+, shows the preferences window");
    // The emptiness test comes first so shown[0] is never read when no window showed.
    check(!shown.empty() && m_x.keyboardWindow() == shown[0],
          "the preferences window takes the keyboard");
    m_x.saveScreenshot(m_folder + "/commands-preferences.png");
    tap(XK_Escape);
    check(m_x.viewableWindows("Preferences").empty(), "Escape closes the preferences window");
    check(playWindowHasTheKeyboard(), "the play window has the keyboard back");
}

void Probe::about() {
    check(playWindowHasTheKeyboard(), "the play window has the keyboard before Ctrl+A");
    chord(XK_a);
    const auto shown = m_x.viewableWindows("About Bopplet");
    check(shown.size() == 1, "Ctrl+A shows the about window");
    check(!shown.empty() && m_x.keyboardWindow() == shown[0],
          "the about window takes the keyboard");
    m_x.saveScreenshot(m_folder + "/commands-about.png");
    // A second Ctrl+A while the about window is up must neither open another nor close it; the
    // list of windows must be unchanged.
    chord(XK_a);
    const auto again = m_x.viewableWindows("About Bopplet");
    check(again.size() == 1 && again == shown, "a second Ctrl+A keeps the same about window");
    tap(XK_x);
    check(m_x.viewableWindows("About Bopplet").empty(), "a key closes the about window");
    check(playWindowHasTheKeyboard(), "the play window has the keyboard back");
    // The screen is white here only because wipeClean cleared it and Ctrl+B was switched back, so
    // any coloured pixel means the closing key also drew.
    check(pixelsOtherThan(0xffffffffu) == 0, "the key that closed it drew nothing");
}

int Probe::run(const char* program) {
    m_x.drain();
    const xprobe::Program started = xprobe::launch(program);
    if (!m_x.waitForFullScreenPainted(Clock::now() + startTimeout))
        XSession::fail("no full-screen window was painted");
    settle();
    const auto play = m_x.viewableWindows("Bopplet");
    check(play.size() == 1, "the play window is up");
    // Without a play window m_play stays 0, so the later keyboard checks fail instead of crashing.
    m_play = play.empty() ? 0 : play[0];
    check(playWindowFillsTheScreen(), "the play window fills the screen");

    wipeClean();
    switches();
    preferences();
    about();

    check(playWindowHasTheKeyboard(), "the play window has the keyboard before Ctrl+Q");
    // The time from asking to quit until the exit is measured only to report it in the check's
    // text.
    const auto asked = Clock::now();
    const int exitCode = xprobe::quit(m_x, started);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    check(exitCode == 0, "Ctrl+Q ends the program with exit code 0 (it took " +
                             std::to_string(took.count()) + " ms, with its goodbye sound)");
    return verdict("every command acted", "some commands failed");
}

} // namespace

// PROGRAM goes to run, while SETTINGS_FILE and OUTDIR go to the constructor.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PROGRAM SETTINGS_FILE OUTDIR\n", argv[0]);
        return EXIT_FAILURE;
    }
    Probe probe(argv[2], argv[3]);
    return probe.run(argv[1]);
}
