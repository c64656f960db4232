#pragma once

#include "framework/SingleInstance.h"
#include "framework/Window.h"

// The preferences window: the application's default window and the live store of every
// setting. It is created visible at start-up, hidden by the Open sequence, and lives until the
// program ends.
class WinPreferences final : public framework::Window,
                             public framework::SingleInstance<WinPreferences> {
    Q_OBJECT
    friend class framework::SingleInstance<WinPreferences>;

private:
    WinPreferences();
};
