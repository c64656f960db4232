#pragma once

namespace settings {

// What the preferences window and the settings file ask of the application above them: the
// application object implements it, and tests put a fake in its place. The settings never reach
// upward in any other way.
class PreferencesHost {
public:
    // The running application object; throws NilObjectException when there is none or it is no
    // host.
    static PreferencesHost& current();

    // Black or white background on the play window, then the Floop sound when the Play Sounds
    // box is checked.
    virtual void doBlackBackground(bool black) = 0;
    // Clears the play window and brings it to the front, then the Floop sound as above.
    virtual void doWipeClean() = 0;
    // Saves the settings file from the preferences window's controls.
    virtual void writePreferences() = 0;
    // Shows or hides the play window's legend of command keys.
    virtual void setCommandKeysVisible(bool visible) = 0;

protected:
    // Never deleted through this interface.
    ~PreferencesHost() = default;
};

} // namespace settings
