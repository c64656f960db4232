#pragma once

#include "framework/Handle.h"
#include "framework/KeyText.h"
#include "framework/SingleInstance.h"
#include "framework/Speech.h"
#include "framework/StringShape.h"
#include "framework/Window.h"
#include "play/VersePicker.h"

#include <QColor>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

class QLabel;

namespace framework {
class Canvas;
class Location;
class Random;
class Sound;
} // namespace framework

// The full-screen play window: every key release and every click draws one object of a kind that
// the preferences enable, onto a canvas that keeps the objects until a wipe. The Open sequence
// creates and shows it; it lives until the program ends, and closing it quits the program.
class Bopplet final : public framework::Window, public framework::SingleInstance<Bopplet> {
    Q_OBJECT
    friend class framework::SingleInstance<Bopplet>;

public:
    static constexpr int designWidth = 912;
    static constexpr int designHeight = 644;

    // The text of the last released key; empty after a click.
    QString keyPressed;
    // The last click's point; -1 for both after a key release.
    std::int32_t locationX = 0;
    std::int32_t locationY = 0;

    framework::Canvas* Canvas1 = nullptr;
    // The legend of the command keys in the bottom-right corner.
    QLabel* CommandKeys = nullptr;

    // Picks one of the enabled kinds and draws it at (x, y), or at a place of the kind's own
    // choosing when x is below 0. A coordinate of 0 counts as none.
    void doDrawObject(const QString& key, int x, int y);
    void DrawShape(int x, int y);
    void DrawAnimal(int x, int y);
    void DrawLetter(const QString& key, int x, int y);
    void DrawEquation(const QString& key, int x, int y, const QString& op);
    void drawDatabase(const QString& kind, int x, int y);

    bool Canvas1_KeyDown(const QString& key);
    void Canvas1_KeyUp(const QString& key);

    // With erase, every drawn object goes; the background and the legend stay.
    void refresh(bool erase) override;

    // The sound of the last shape or picture; nil when its file did not load.
    const framework::SharedHandle<framework::Sound>& lastSound() const { return s; }

    // The last letter, equation or text drawn, the point that its draws or click gave, the box
    // it took on the window (turned with it) once kept inside, and the last text handed to
    // speech, so that tests read them in place of pixels and sound. Kept only once a test has
    // switched the tracing on, so that the program copies nothing. Tests may clear it.
    struct TextTrace {
        std::optional<framework::StringShape> shape;
        QPoint point;
        QRectF box;
        std::optional<QString> spoken;
    };
    static void traceTexts(bool on) { s_tracingTexts = on; }
    TextTrace& textTrace() { return m_textTrace; }

protected:
    void eventOpen() override;
    void eventActivate() override;
    bool eventKeyDown(const QString& key) override;
    bool eventKeyUp(const QString& key) override;
    bool eventMouseDown(const QPoint& position) override;
    void eventMouseUp(const QPoint& position) override;
    bool eventCancelClose(bool appQuitting) override;

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key like any other here, never a move of the focus.
    bool focusNextPrevChild(bool next) override;

    // The sound of the last drawn object (the window keeps its design's one-letter name for it):
    // the alien's sound from the Open event on, until a shape or picture replaces it. The
    // dispatcher stops it before every object.
    framework::SharedHandle<framework::Sound> s;

private:
    Bopplet();
    void Layout();
    void CreateControls();

    framework::Location location(const char* method) const;
    QSize drawingArea() const;
    // Inside margin pixels of every edge: two draws, x then y.
    QPoint randomPlace(const framework::Random& random, int margin) const;
    void drawKind(const QString& kind, const QString& key, int x, int y,
                  const framework::Random& random);
    // Pans and plays s; the pan is drawn first. Throws NilObjectException, naming soundFile,
    // when s holds no sound.
    void playLastSound(const framework::Random& random, const QString& soundFile);
    // The fill colour of shapes and texts: three draws, red, green and blue.
    static QColor randomColour(const framework::Random& random);
    void drawOnCanvas(const framework::Object2D& shape, QPoint point, const char* what);
    // At point, or as near to it as keeps the whole text on the window; a text too large for
    // the window anywhere is made as large as fits first.
    void drawText(framework::StringShape& shape, QPoint point);
    // Cuts off any speech in progress.
    void speak(const QString& text);

    // Keys whose press reached this window and that are not released yet: a release without its
    // press here (the press went to a menu shortcut or to another window) draws nothing.
    std::set<framework::PhysicalKey> m_keysDown;
    // Prepared once the window is on screen, so that the voice has loaded before the first text.
    framework::Speech m_speech;
    play::VersePicker m_verses;
    TextTrace m_textTrace;
    inline static bool s_tracingTexts = false;
};
