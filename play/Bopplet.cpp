#include "play/Bopplet.h"

#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Exceptions.h"
#include "framework/Guard.h"
#include "framework/KeyRepeat.h"
#include "framework/KeyText.h"
#include "framework/Location.h"
#include "framework/Picture.h"
#include "framework/PixmapShape.h"
#include "framework/Random.h"
#include "framework/Sound.h"
#include "framework/System.h"
#include "play/EquationPlan.h"
#include "play/LetterCycle.h"
#include "play/ObjectKinds.h"
#include "play/PicturePair.h"
#include "play/PlayHost.h"
#include "play/ShapePlan.h"
#include "play/TextPlacement.h"
#include "play/TextSources.h"
#include "services/Catalogue.h"
#include "services/ControlUtilities.h"
#include "services/Session.h"
#include "services/WordWrap.h"
#include "settings/WinPreferences.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QStringList>
#include <QTransform>

namespace {

// Off unless asked for: the play window's benchmark counts the objects drawn by it.
Q_LOGGING_CATEGORY(objectsLog, "play.objects", QtWarningMsg)

using framework::Lock;

constexpr int pictureMargin = 64;
constexpr int fullTurn = 360;
constexpr int largestComponent = 255;
constexpr double letterTextSize = 256;
// A letter after a click stands half its size lower; at a random place it keeps a quarter of its
// size from every edge.
constexpr int letterClickOffset = 128;
constexpr int letterMargin = 64;
constexpr double equationTextSize = 72;
constexpr int equationClickOffset = 36;
constexpr int equationMargin = 36;
// Every text keeps half the base text size of 72 from the edges, verses too.
constexpr int textMargin = 36;
// The margins above only pick the point; the text itself then moves as far as it must to stay
// this far inside every edge, so that its antialiased rim shows too, and is drawn smaller where
// its size leaves it no such place.
constexpr int textEdgeGap = 4;
constexpr int wrapWidth = 50;
constexpr int minimumWindowSide = 64;
constexpr QRect legendPlace(823, 530, 84, 110);
constexpr QRgb legendColour = 0xCCCCCC;
constexpr int whiteIsTransparent = 1;

// The shortcut letters of the menu commands About, Black Background, Keyboard, Rotate, Sound,
// Wipe Clean, Quit and Preferences.
QString legendText() {
    const QStringList lines = {
        QStringLiteral("A About"),  QStringLiteral("B Background"),    QStringLiteral("K Keyboard"),
        QStringLiteral("R Rotate"), QStringLiteral("S Sound"),         QStringLiteral("W Wipe"),
        QStringLiteral("Q Quit"),   QStringLiteral(",   Preferences"),
    };
    return lines.join(u'\n');
}

const WinPreferences& settingsNow() {
    return WinPreferences::instance();
}

} // namespace

Bopplet::Bopplet() {
    Layout();
    CreateControls();
}

void Bopplet::Layout() {
    useApplicationMenuBar();
    setMenuBarVisible(false);
    setContentSize(designWidth, designHeight);
    setMinimumSize(minimumWindowSide, minimumWindowSide);
    // White, also without a colour of its own.
    setPlainBackground(Qt::white);
    setHasBackColor(false);
    setBackColor(Qt::white);
    setWindowTitle(QStringLiteral("Bopplet"));
    // The child types into this window: shown, it takes the keyboard, and a held key draws
    // nothing until it is let go.
    setTakesKeyboardWhenShown(true);
    framework::useDetectableAutoRepeat();
}

void Bopplet::CreateControls() {
    Canvas1 = new framework::Canvas;
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    place(Canvas1, QRect(0, 0, designWidth, designHeight),
          Lock::Left | Lock::Top | Lock::Right | Lock::Bottom);
    // The only control that takes the keyboard, so every key of the window comes to it.
    Canvas1->setFocusPolicy(Qt::StrongFocus);
    Canvas1->setFocus();

    CommandKeys = new QLabel;
    CommandKeys->setObjectName(QStringLiteral("CommandKeys"));
    CommandKeys->setFont(framework::smallSystemFont());
    CommandKeys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(legendColour));
    CommandKeys->setPalette(palette);
    // Not transparent: the legend stands on the window's background, over any object.
    CommandKeys->setAutoFillBackground(true);
    CommandKeys->setText(legendText());
    place(CommandKeys, legendPlace, Lock::Right | Lock::Bottom);
}

framework::Location Bopplet::location(const char* method) const {
    return framework::Location::window(this, QString::fromLatin1(method));
}

QSize Bopplet::drawingArea() const {
    return content()->size();
}

QPoint Bopplet::randomPlace(const framework::Random& random, int margin) const {
    const QSize area = drawingArea();
    const int x = random.InRange(margin, area.width() - margin);
    const int y = random.InRange(margin, area.height() - margin);
    return {x, y};
}

void Bopplet::eventOpen() {
    framework::guarded(location("Bopplet.Open"), [this] {
        setMenuBarVisible(false);
        enterFullScreen();
        s = catalogue::AlienSound();
        // Before the first verse, so that no key waits while the verses are counted.
        if (Session::myBibleDB)
            m_verses.prepare(*Session::myBibleDB);
        // The sound libraries and the voice are not needed for the first picture, and opening
        // them took a third of the time to it: they open once the window is on screen, the
        // voice only when a text may be spoken (otherwise at the first text).
        Canvas1->afterFirstPaint([this] {
            if (settingsNow().UIPlaySounds && play::kinds::anyTextKindEnabled())
                m_speech.prepare();
        });
    });
}

void Bopplet::eventActivate() {
    // Presses made before the window had the keyboard belong to someone else.
    m_keysDown.clear();
    framework::guarded(location("Bopplet.Activate"),
                       [this] { setCursor(QCursor(Qt::OpenHandCursor)); });
}

bool Bopplet::eventKeyDown(const QString& key) {
    return Canvas1_KeyDown(key);
}

bool Bopplet::eventKeyUp(const QString& key) {
    Canvas1_KeyUp(key);
    return true;
}

bool Bopplet::Canvas1_KeyDown([[maybe_unused]] const QString& key) {
    // Every key is swallowed here, so typing only draws.
    return true;
}

void Bopplet::Canvas1_KeyUp(const QString& key) {
    framework::guarded(location("Bopplet.Canvas1.KeyUp"), [&] {
        keyPressed = key;
        locationX = -1;
        locationY = -1;
        doDrawObject(key, locationX, -1);
    });
}

bool Bopplet::eventMouseDown([[maybe_unused]] const QPoint& position) {
    // Claimed, so that its release comes here.
    return true;
}

void Bopplet::eventMouseUp(const QPoint& position) {
    framework::guarded(location("Bopplet.MouseUp"), [&] {
        keyPressed.clear();
        locationX = position.x();
        locationY = position.y();
        doDrawObject(QString(), position.x(), position.y());
    });
}

bool Bopplet::eventCancelClose([[maybe_unused]] bool appQuitting) {
    // However the window closes, the program ends with it, and successfully.
    if (framework::Application* application = framework::Application::current())
        application->quit(0);
    else
        QCoreApplication::exit(0);
    return false;
}

void Bopplet::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat())
        m_keysDown.insert(framework::physicalKey(*event));
    framework::Window::keyPressEvent(event);
    event->accept();
}

void Bopplet::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    // By the key on the keyboard, not its text: with Shift let go first, "!" comes up as "1",
    // and the release draws with its own text.
    const bool pressedHere = m_keysDown.erase(framework::physicalKey(*event)) > 0;
    if (!pressedHere || framework::isModifierOnly(*event))
        return;
    framework::Window::keyReleaseEvent(event);
}

bool Bopplet::focusNextPrevChild([[maybe_unused]] bool next) {
    return false;
}

void Bopplet::refresh(bool erase) {
    if (erase)
        Canvas1->clear();
    framework::Window::refresh(erase);
}

void Bopplet::doDrawObject(const QString& key, int x, int y) {
    framework::guarded(location("Bopplet.doDrawObject"), [&] {
        const framework::Random random;
        const int pointX = x == 0 ? -1 : x;
        const int pointY = y == 0 ? -1 : y;
        const QString kind = play::kinds::pickKind(play::kinds::enabledKinds(), random);
        // Also when nothing is drawn, or the next object has no sound of its own.
        if (s)
            s->stop();
        drawKind(kind, key, pointX, pointY, random);
    });
}

void Bopplet::drawKind(const QString& kind, const QString& key, int x, int y,
                       const framework::Random& random) {
    namespace kinds = play::kinds;
    if (kind == kinds::BibleVerse) {
        // The testament comes from the same generator, after the kind.
        if (const QString testament = kinds::pickTestament(random); !testament.isEmpty())
            drawDatabase(testament, x, y);
    } else if (kind == kinds::Equation) {
        if (const QString op = kinds::pickOperator(random); !op.isEmpty())
            DrawEquation(key, x, y, op);
    } else if (kind == kinds::MorseCode) {
        drawDatabase(QStringLiteral("MorseCode:") + key, x, y);
    } else if (kind == kinds::Picture) {
        DrawAnimal(x, y);
    } else if (kind == kinds::Shape) {
        DrawShape(x, y);
    } else if (kind == kinds::Letter) {
        DrawLetter(key, x, y);
    } else if (kind == kinds::PersonsName || kind == kinds::CityName || kind == kinds::StateName ||
               kind == kinds::CountryName || kind == kinds::ForeignWord || kind == kinds::HtmlTag ||
               kind == kinds::AsciiSymbol) {
        drawDatabase(kind, x, y);
    }
    // No kind enabled: nothing is drawn and nothing is reported.
}

void Bopplet::DrawShape(int x, int y) {
    framework::guarded(location("Bopplet.DrawShape"), [&] {
        const framework::Random random;
        const play::ShapePlan plan =
            play::planShape(random, drawingArea(), settingsNow().UIRotateLetters, QPoint(x, y));
        drawOnCanvas(*plan.shape, plan.point, "shape");
        const catalogue::SoundItem& sound =
            play::effectSound(random.InRange(1, play::effectSoundCount));
        s = sound();
        if (settingsNow().UIPlaySounds)
            playLastSound(random, sound.fileName());
    });
}

void Bopplet::DrawAnimal(int x, int y) {
    framework::guarded(location("Bopplet.DrawAnimal"), [&] {
        const framework::Random random;
        const play::PicturePair& pair =
            play::picturePair(random.InRange(1, play::picturePairCount));
        s = pair.sound();
        const framework::SharedHandle<framework::Picture> picture = pair.picture();
        if (picture.isNil())
            throw framework::NilObjectException(
                QStringLiteral("the picture \"%1\" did not load").arg(pair.picture.fileName()));
        // White stands for the background only in a picture without transparency of its own; in
        // one with an alpha channel it is a colour, such as an eye's white. The catalogue keeps
        // the picture, so the flag stays on it for the rest of the run.
        if (!picture->hasAlphaChannel())
            picture->setTransparent(whiteIsTransparent);
        const framework::Handle<framework::Picture> modern =
            commonWE::getModernizePicture(picture.get());
        // Its failure is reported already; there is nothing to draw.
        if (modern.isNil())
            return;
        framework::PixmapShape shape(*modern);
        if (settingsNow().UIRotateLetters)
            shape.setRotation(random.InRange(0, fullTurn));
        const QPoint point = x >= 0 ? QPoint(x, y) : randomPlace(random, pictureMargin);
        drawOnCanvas(shape, point, "picture");
        if (settingsNow().UIPlaySounds)
            playLastSound(random, pair.sound.fileName());
    });
}

void Bopplet::playLastSound(const framework::Random& random, const QString& soundFile) {
    const int pan = random.InRange(framework::Sound::panLeft, framework::Sound::panRight);
    if (s.isNil())
        throw framework::NilObjectException(
            QStringLiteral("the sound \"%1\" did not load").arg(soundFile));
    s->setPan(pan);
    s->play();
}

QColor Bopplet::randomColour(const framework::Random& random) {
    const int red = random.InRange(0, largestComponent);
    const int green = random.InRange(0, largestComponent);
    const int blue = random.InRange(0, largestComponent);
    return {red, green, blue};
}

void Bopplet::drawOnCanvas(const framework::Object2D& shape, QPoint point, const char* what) {
    Canvas1->drawObject(shape, point.x(), point.y());
    qCDebug(objectsLog) << "drew" << what;
}

void Bopplet::drawText(framework::StringShape& shape, QPoint point) {
    const QRect inside =
        QRect(QPoint(0, 0), drawingArea())
            .marginsRemoved(QMargins(textEdgeGap, textEdgeGap, textEdgeGap, textEdgeGap));
    const int size = qRound(shape.textSize());
    const int fitting = play::fittingTextSize(size, shape.rotation(), inside, [&shape](int points) {
        shape.setTextSize(points);
        return shape.box();
    });
    shape.setTextSize(fitting);
    if (fitting != size)
        qCDebug(objectsLog) << "text of" << size << "points drawn at" << fitting;
    const QRectF box = shape.box();
    const QPoint placed = play::keepInside(box, shape.rotation(), point, inside);
    drawOnCanvas(shape, placed, "text");
    if (s_tracingTexts) {
        m_textTrace.shape = shape;
        m_textTrace.point = point;
        m_textTrace.box =
            QTransform::fromTranslate(placed.x(), placed.y()).rotate(shape.rotation()).mapRect(box);
    }
}

void Bopplet::speak(const QString& text) {
    m_speech.speak(text);
    if (s_tracingTexts)
        m_textTrace.spoken = text;
}

void Bopplet::DrawLetter(const QString& key, int x, int y) {
    framework::guarded(location("Bopplet.DrawLetter"), [&] {
        const framework::Random random;
        framework::StringShape shape;
        // The cycle moves on with every letter, also when the typed key is shown instead.
        const QString cycleLetter = play::takeCycleLetter(play::PlayHost::current().lastLetter());
        const bool showsKey = settingsNow().UIActualLetters && !key.isEmpty();
        shape.setText(showsKey ? key : cycleLetter);
        shape.setTextSize(letterTextSize);
        if (settingsNow().UIRotateLetters)
            shape.setRotation(random.InRange(0, fullTurn));
        shape.setFillColor(randomColour(random));
        drawText(shape,
                 x >= 0 ? QPoint(x, y + letterClickOffset) : randomPlace(random, letterMargin));
        if (settingsNow().UIPlaySounds)
            speak(showsKey ? key : cycleLetter.toLower());
    });
}

void Bopplet::DrawEquation(const QString& key, int x, int y, const QString& op) {
    framework::guarded(location("Bopplet.DrawEquation"), [&] {
        const framework::Random random;
        framework::StringShape shape;
        const play::Equation equation = play::planEquation(key, op, random);
        const QString displayed =
            play::displayedText(equation, settingsNow().UIDisplayEquationsAnswers);
        shape.setText(displayed);
        shape.setTextSize(equationTextSize);
        if (settingsNow().UIRotateLetters)
            shape.setRotation(random.InRange(0, fullTurn));
        shape.setFillColor(randomColour(random));
        drawText(shape,
                 x >= 0 ? QPoint(x, y + equationClickOffset) : randomPlace(random, equationMargin));
        if (settingsNow().UIPlaySounds)
            speak(play::spokenText(displayed));
    });
}

void Bopplet::drawDatabase(const QString& kind, int x, int y) {
    framework::guarded(location("Bopplet.drawDatabase"), [&] {
        const framework::Random random;
        framework::StringShape shape;
        const std::optional<play::PickedText> picked = play::pickText(kind, random, m_verses);
        // The database rejected the query: nothing is drawn, spoken or reported.
        if (!picked)
            return;
        const QString wrapped = common::getWrappedLines(picked->text, wrapWidth);
        shape.setText(wrapped);
        shape.setTextSize(picked->textSize);
        shape.setFillColor(randomColour(random));
        if (settingsNow().UIRotateLetters)
            shape.setRotation(random.InRange(0, fullTurn));
        drawText(shape, x >= 0 ? QPoint(x, y) : randomPlace(random, textMargin));
        if (settingsNow().UIPlaySounds)
            speak(play::spokenText(wrapped, picked->isMorse));
    });
}
