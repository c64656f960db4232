#pragma once

#include "framework/Application.h"
#include "settings/PreferencesHost.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace testing_support {

// Stands in for the application object above the settings: it records what the preferences
// window and the settings reader ask of it, and saves through onWrite when a test gives one.
class FakeHost final : public framework::Application, public settings::PreferencesHost {
public:
    QStringList calls;
    std::function<void()> onWrite;

    void doBlackBackground(bool black) override {
        calls << (black ? QStringLiteral("black") : QStringLiteral("white"));
    }
    void doWipeClean() override { calls << QStringLiteral("wipe"); }
    void writePreferences() override {
        calls << QStringLiteral("write");
        if (onWrite)
            onWrite();
    }
    void setCommandKeysVisible(bool visible) override {
        calls << (visible ? QStringLiteral("legend shown") : QStringLiteral("legend hidden"));
    }
};

} // namespace testing_support
