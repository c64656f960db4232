#pragma once

#include "framework/Application.h"
#include "settings/PreferencesHost.h"

namespace testing_support {

// The application object above the settings in a benchmark's program: what the preferences window
// and the settings reader ask of it costs nothing, so that only the file work counts.
class QuietHost final : public framework::Application, public settings::PreferencesHost {
public:
    void doBlackBackground(bool) override {}
    void doWipeClean() override {}
    void writePreferences() override {}
    void setCommandKeysVisible(bool) override {}
};

} // namespace testing_support
