#pragma once

#include "framework/SingleInstance.h"
#include "framework/Window.h"

#include <QString>
#include <QStringList>

class QLabel;

namespace framework {
class ListBox;
class PushButton;
class RoundRectangle;
class Splitter;
class Timer;
class Location;
} // namespace framework

// The messages window: lists every reported problem with the date and time it was listed.
// Messages are queued and listed together 100 ms after the last one; listing shows the window.
// Closing only hides it, so the rows survive until the user clears them.
class WinErrors final : public framework::Window, public framework::SingleInstance<WinErrors> {
    Q_OBJECT
    friend class framework::SingleInstance<WinErrors>;

public:
    // A drain that keeps failing adds a message at every try; beyond this many pending
    // messages new ones are dropped, so the queue cannot grow without end.
    static constexpr int maxPendingMessages = 1000;
    static constexpr int drainDelayMs = 100;

    // Request: show the window at the next drain.
    bool myShowWindow = false;
    // The pending queue, oldest first.
    QStringList UIdoDisplayError;

    void addErrorMessage(const QString& message);
    void doCounter();

    // The drain, run by updateTimer.
    void updateTimer_Action();
    void OK_Action();
    void Clear_Action();
    void ErrorsListBox_Change();
    bool ErrorsListBox_KeyDown(const QString& key);
    void myWindowSplitter_Open();

    framework::RoundRectangle* ErrorRoundRectangle = nullptr;
    framework::PushButton* OK = nullptr;
    framework::ListBox* ErrorsListBox = nullptr;
    QLabel* NumMessages = nullptr;
    framework::PushButton* Clear = nullptr;
    framework::Timer* updateTimer = nullptr;
    QLabel* ErrorDescription = nullptr;
    framework::Splitter* myWindowSplitter = nullptr;

protected:
    void eventOpen() override;
    bool eventCancelClose(bool appQuitting) override;
    void eventClose() override;

private:
    WinErrors();
    void createControls();
    framework::Location location(const char* what) const;
    void showRowDescription(int row);
    // Quits with a failing exit code when this is the only window on screen; false otherwise.
    bool endProgramWhenAlone();
};
