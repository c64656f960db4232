#pragma once

#include "framework/SingleInstance.h"
#include "framework/Window.h"

class QKeyEvent;

namespace framework {
class Canvas;
class Label;
class TextArea;
} // namespace framework

// The about window: the product picture, name and version, the maker, the command keys, a link
// to the maker's web site and the about text. The About command opens it, or brings the open one
// forward; a click on it or a key closes it for good, and the next About makes a new one. It
// reads no settings and reports nothing.
class WinAbout final : public framework::Window, public framework::SingleInstance<WinAbout> {
    Q_OBJECT
    friend class framework::SingleInstance<WinAbout>;

public:
    static constexpr int contentWidth = 530;
    static constexpr int contentHeight = 501;

    // The controls, in creation order.
    framework::Canvas* Canvas1 = nullptr;
    framework::Label* StaticText1 = nullptr;
    framework::Label* StaticText2 = nullptr;
    framework::Label* StaticText3 = nullptr;
    framework::Label* StaticText4 = nullptr;
    framework::TextArea* TextArea1 = nullptr;
    framework::Label* StaticText5 = nullptr;

    void StaticText3_Open();
    void StaticText4_MouseEnter();
    void StaticText4_MouseExit();
    // Opens the maker's home page; the window stays open.
    void StaticText4_MouseDown();
    void StaticText4_Open();
    void StaticText5_Open();

protected:
    // Raises the controls' Open events, then shows the window.
    void eventOpen() override;
    bool eventMouseDown(const QPoint& position) override;
    bool eventKeyDown(const QString& key) override;
    void eventClose() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    WinAbout();
    void Layout();
    void CreateControls();
};
