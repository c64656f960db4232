/*
 * Tests the drawing methods of Bopplet through the PlayWindowTest fixture: doDrawObject picks a
 * kind and calls its drawing, while DrawShape and DrawAnimal each draw one object. ScriptedRandom
 * supplies, in order, the numbers the random draws return and records each draw's range. The tests
 * compare the recorded ranges, then sample layer pixels, the last and playing sound, and the
 * listed messages. A click of (-1, -1) asks for a random place, which adds two place draws.
 */
#include "play/Bopplet.h"

#include "support/QtPrinting.h"
#include "tests/play/PlayFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testing_support::Draw;
using testing_support::Draws;
using testing_support::isUnexpectedError;
using testing_support::layerPixel;
using testing_support::listedMessages;
using testing_support::pictureColour;
using testing_support::PlayWindowTest;
using testing_support::ScriptedRandom;

namespace {

// One colour component draw, 0 to 255; a shape takes six of them after its {1, 50} draw.
const Draw colour{0, 255};

const Draws sixColours = {colour, colour, colour, colour, colour, colour};

} // namespace

class DispatcherTest : public PlayWindowTest {};

// Each kind's drawing comes from the same generator as its pick, so the draws after the pick show
// which drawing ran: the margins of a letter and of a text differ.
TEST_F(DispatcherTest, APickCallsTheDrawingOfItsKind) {
    const QSize size = area();
    // The second recorded draw tells the kinds apart. It is 1 to 4 for a shape, 1 to 21 for a
    // picture and 1 to 254 for a country. For a letter or Morse it is three colours and then
    // margins of 64 or 36. For equations it narrows from 1 to 4 to 1 to 2 once plus and minus are
    // off.
    const struct {
        const char* what;
        std::initializer_list<bool WinPreferences::*> on;
        std::function<void()> alsoSet;
        Draws draws;
        // Whether the draws end there: no drawing of the kind's own took any.
        bool drawsNoMore = true;
    } cases[] = {
        {"nothing", {}, {}, {{1, 1}}},
        {"a shape", {&WinPreferences::UIDisplayShapes}, {}, {{1, 1}, {1, 4}}, false},
        {"a picture", {&WinPreferences::UIDisplayPictures}, {}, {{1, 1}, {1, 21}}, false},
        {"an equation of any operator",
         {&WinPreferences::UIDisplayEquations},
         {},
         {{1, 1}, {1, 4}, {0, 9}, {0, 9}},
         false},
        {"an equation that multiplies or divides",
         {&WinPreferences::UIDisplayEquations},
         [] {
             settings().UIDisplayEquationsPlus = false;
             settings().UIDisplayEquationsMinus = false;
         },
         {{1, 1}, {1, 2}, {0, 9}, {0, 9}},
         false},
        {"a letter",
         {&WinPreferences::UIDisplayLetters},
         {},
         Draws{{1, 1}, colour, colour, colour, {64, size.width() - 64}, {64, size.height() - 64}}},
        {"Morse code of the key",
         {&WinPreferences::UIDisplayMorseCode},
         {},
         Draws{{1, 1}, colour, colour, colour, {36, size.width() - 36}, {36, size.height() - 36}}},
        {"a country", {&WinPreferences::UIDisplayCountryNames}, {}, {{1, 1}, {1, 254}}, false},
    };
    for (const auto& [what, on, alsoSet, draws, drawsNoMore] : cases) {
        switchOn(on);
        if (alsoSet)
            alsoSet();
        // Only the pick and the choice within the kind are scripted; every later draw gives the
        // low end of its range.
        ScriptedRandom script{1, 1};
        play().doDrawObject(QStringLiteral("a"), -1, -1);
        // Asserted first so that slicing off the first draws.size() draws stays inside the
        // recorded list.
        ASSERT_GE(script.draws().size(), draws.size()) << what;
        EXPECT_EQ(Draws(script.draws().begin(), script.draws().begin() + draws.size()), draws)
            << what;
        // Only kinds that take no draws of their own must stop there; the others are checked on
        // their leading draws alone.
        if (drawsNoMore) {
            EXPECT_EQ(script.draws().size(), draws.size()) << what;
        }
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DispatcherTest, AClickOnTheLeftEdgeCountsAsNoPointAndOneOnTheTopEdgeKeepsItsX) {
    switchOn({&WinPreferences::UIDisplayShapes});
    const QSize size = area();
    {
        // With x = 0 the click is ignored and the place draws are scripted to (300, 200), where
        // the red fill shows.
        ScriptedRandom script{1, 1, 100, 100, 1, 255, 0, 0, 0, 0, 0, 300, 200, 1};
        play().doDrawObject(QString(), 0, 300);
        const Draws expected =
            Draws{{1, 1}, {1, 4}, {100, size.width() / 2}, {100, size.height() / 2}, {1, 50}} +
            sixColours + Draws{{64, size.width() - 64}, {64, size.height() - 64}, {1, 11}};
        EXPECT_EQ(script.draws(), expected);
        EXPECT_EQ(layerPixel(layer(), 300, 200), QColor(Qt::red));
    }
    play().refresh(true);
    {
        // Drawn at (500, -1): the lower half of a 100 × 100 oval shows.
        ScriptedRandom script{1, 1, 100, 100, 1, 0, 0, 255, 0, 0, 255, 1};
        // With y = 0 no place is drawn. The twelve draws are the pick, the kind, two sizes, the
        // {1, 50} draw, six colours and the sound. The oval's lower edge reaches y 49, so y 30 is
        // blue and y 60 is blank.
        play().doDrawObject(QString(), 500, 0);
        EXPECT_EQ(script.draws().size(), 12U);
        EXPECT_EQ(layerPixel(layer(), 500, 30), QColor(Qt::blue));
        EXPECT_TRUE(testing_support::isBlank(layer(), 500, 60));
    }
}

// The first object plays Floop, with sound draw 6 and pan 0. With no kind switched on the second
// object draws nothing, yet it still stops Floop.
TEST_F(DispatcherTest, ThePreviousSoundStopsBeforeEveryObjectEvenWhenNothingIsDrawn) {
    switchOn({&WinPreferences::UIDisplayShapes});
    settings().UIPlaySounds = true;
    {
        ScriptedRandom script{1, 1, 100, 100, 1, 0, 0, 0, 0, 0, 0, 300, 300, 6, 0};
        play().doDrawObject(QStringLiteral("a"), -1, -1);
    }
    ASSERT_TRUE(catalogue::Floop()->isPlaying());
    switchOn({});
    play().doDrawObject(QStringLiteral("a"), -1, -1);
    EXPECT_FALSE(catalogue::Floop()->isPlaying());
    EXPECT_EQ(listedMessages(), QStringList());
}

class DrawShapeTest : public PlayWindowTest {};

// The first draw picks the shape: 1 oval, 2 rectangle, 3 wedge, 4 triangle. The {1, 11} draw picks
// the sound: 6 Floop, 11 Tok, 1 Bleenk, 2 Bluup. A turn draw appears with rotation on, and a wedge
// draws two angles even without it. A click skips the place draws, a pan draw follows only when
// sounds play, and a triangle draws one size.
TEST_F(DrawShapeTest, EachKindTakesItsDrawsInOrderAndIsDrawnAtItsPoint) {
    const QSize size = area();
    const int w2 = size.width() / 2;
    const int h2 = size.height() / 2;
    const Draws place = {{64, size.width() - 64}, {64, size.height() - 64}};
    const struct {
        const char* what;
        bool rotate;
        bool sounds;
        QPoint click;
        std::vector<int> numbers;
        Draws draws;
        // For the turned rectangle centred at (400, 300), the shape spans x 350 to 450 and y 200
        // to 400, so (400, 390) is filled and (480, 300) is blank.
        QPoint inside;
        QColor fill;
        // The triangle's base runs from (300, 300) to (500, 300), so (290, 280) lies left of it.
        QPoint outside;
        catalogue::SoundItem sound;
    } cases[] = {
        {"an oval at a random place",
         false,
         false,
         {-1, -1},
         {1, 150, 120, 5, 255, 0, 0, 0, 0, 255, 300, 200, 6},
         Draws{{1, 4}, {100, w2}, {100, h2}, {1, 50}} + sixColours + place + Draws{{1, 11}},
         {300, 200},
         Qt::red,
         {300, 270},
         catalogue::Floop},
        {"a turned rectangle at a click",
         true,
         true,
         {400, 300},
         {2, 200, 100, 90, 3, 0, 255, 0, 0, 0, 0, 11, -30},
         Draws{{1, 4}, {100, w2}, {100, h2}, {0, 360}, {1, 50}} + sixColours +
             Draws{{1, 11}, {-100, 100}},
         // Turned a quarter, it stands 100 wide and 200 high.
         {400, 390},
         Qt::green,
         {480, 300},
         catalogue::Tok},
        {"a quarter wedge",
         false,
         false,
         {250, 250},
         {3, 200, 200, 90, 0, 2, 0, 0, 255, 0, 0, 0, 1},
         Draws{{1, 4}, {100, w2}, {100, h2}, {0, 360}, {0, 360}, {1, 50}} + sixColours +
             Draws{{1, 11}},
         // Clockwise from three o'clock: the lower right quarter of the oval.
         {300, 280},
         Qt::blue,
         {200, 220},
         catalogue::Bleenk},
        {"a triangle at a random place",
         false,
         false,
         {-1, -1},
         {4, 200, 1, 255, 255, 0, 0, 0, 0, 300, 300, 2},
         Draws{{1, 4}, {100, w2}, {1, 50}} + sixColours + place + Draws{{1, 11}},
         // Its base starts at the point and runs right; the apex stands 200 above its middle.
         {400, 280},
         Qt::yellow,
         {290, 280},
         catalogue::Bluup},
    };
    for (const auto& [what, rotate, sounds, click, numbers, draws, inside, fill, outside, sound] :
         cases) {
        play().refresh(true);
        settings().UIRotateLetters = rotate;
        // The pan of -30 is the last scripted number of the only case with sounds on; each case
        // stops its sound so the next starts silent.
        settings().UIPlaySounds = sounds;
        ScriptedRandom script(numbers);
        play().DrawShape(click.x(), click.y());
        EXPECT_EQ(script.draws(), draws) << what;
        EXPECT_EQ(layerPixel(layer(), inside.x(), inside.y()), fill) << what;
        EXPECT_TRUE(testing_support::isBlank(layer(), outside.x(), outside.y())) << what;
        EXPECT_TRUE(play().lastSound() == sound()) << what;
        EXPECT_EQ(sound()->isPlaying(), sounds) << what;
        if (sounds) {
            EXPECT_EQ(sound()->pan(), -30) << what;
        }
        sound()->stop();
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

// Side 200 clicked at (500, 300): the corners lie at (400, 400), (600, 400) and (500, 200).
// Turned, the triangle turns about its first corner, not about the click.
TEST_F(DrawShapeTest, AClickedTriangleIsCentredOnTheClickAndTurnsAboutItsFirstCorner) {
    // Clears the layer at each call. Without rotation the numbers are shape, side, the {1, 50}
    // draw, six colours and sound; with rotation the turn follows the side.
    const auto drawTriangle = [](std::vector<int> numbers) {
        play().refresh(true);
        ScriptedRandom script(numbers);
        play().DrawShape(500, 300);
    };
    const QColor fill(200, 0, 200);
    drawTriangle({4, 200, 1, 200, 0, 200, 200, 0, 200, 1});
    for (const QPoint& point :
         {QPoint(500, 300), QPoint(420, 395), QPoint(580, 395), QPoint(500, 210)})
        EXPECT_EQ(layerPixel(layer(), point.x(), point.y()), fill) << point.x() << "," << point.y();
    for (const QPoint& point : {QPoint(500, 410), QPoint(430, 250), QPoint(570, 250)})
        EXPECT_TRUE(testing_support::isBlank(layer(), point.x(), point.y()))
            << point.x() << "," << point.y();

    settings().UIRotateLetters = true;
    // A quarter turn clockwise: (400, 400), (400, 600) and (600, 500).
    drawTriangle({4, 200, 90, 1, 200, 0, 200, 200, 0, 200, 1});
    EXPECT_EQ(layerPixel(layer(), 450, 500), fill);
    // The turned triangle spans x 400 to 600 and y 400 to 600, so the click itself lies outside
    // it.
    EXPECT_TRUE(testing_support::isBlank(layer(), 500, 300));
}

// The final 0 serves the pan draw of the run with sounds on. The shape is drawn both times and
// lastSound stays nil, but only the run with sounds on reports the missing file.
TEST_F(DrawShapeTest, AMissingSoundIsReportedOnlyWhenSoundsAreOnAndTheShapeStaysDrawn) {
    ASSERT_TRUE(QFile::remove(resource(QStringLiteral("Bleenk.wav"))));
    const std::vector<int> numbers = {1, 100, 100, 1, 255, 0, 0, 0, 0, 0, 300, 300, 1, 0};
    for (const bool sounds : {false, true}) {
        play().refresh(true);
        settings().UIPlaySounds = sounds;
        ScriptedRandom script(numbers);
        play().DrawShape(-1, -1);
        EXPECT_EQ(layerPixel(layer(), 300, 300), QColor(Qt::red)) << sounds;
        EXPECT_TRUE(play().lastSound().isNil()) << sounds;
    }
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(isUnexpectedError(messages[0],
                                  QStringLiteral("Window: Bopplet, Method: Bopplet.DrawShape")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Bleenk.wav"))) << messages[0].toStdString();

    // With no sound to stop, the next object is drawn as usual.
    switchOn({&WinPreferences::UIDisplayShapes});
    settings().UIPlaySounds = false;
    ScriptedRandom script{1, 1, 100, 100, 1, 0, 0, 255, 0, 0, 0, 600, 400, 2};
    play().doDrawObject(QStringLiteral("a"), -1, -1);
    EXPECT_EQ(layerPixel(layer(), 600, 400), QColor(Qt::blue));
}

class DrawAnimalTest : public PlayWindowTest {};

TEST_F(DrawAnimalTest, APictureIsDrawnCentredAtItsOwnSizeAndPlaysItsOwnSound) {
    const QSize size = area();
    // The {1, 21} draw picks the picture: 8 Cow, 21 Surfer, 19 Whistle. With rotation a turn draw
    // follows, a random place adds two draws, and with sounds on a pan draw ends the list.
    const struct {
        const char* what;
        bool rotate;
        bool sounds;
        QPoint click;
        std::vector<int> numbers;
        Draws draws;
        catalogue::PictureItem picture;
        QPoint centre;
        catalogue::SoundItem sound;
    } cases[] = {
        {"the cow at a click",
         false,
         false,
         {500, 300},
         {8},
         {{1, 21}},
         catalogue::Cow,
         {500, 300},
         catalogue::CowSound},
        {"the surfer turned at a random place",
         true,
         true,
         {-1, -1},
         {21, 180, 300, 200, 40},
         {{1, 21}, {0, 360}, {64, size.width() - 64}, {64, size.height() - 64}, {-100, 100}},
         catalogue::Surfer,
         {300, 200},
         catalogue::BoppletSound},
        {"the whistle at a click on the top row",
         false,
         true,
         {500, -1},
         {19, -100},
         {{1, 21}, {-100, 100}},
         catalogue::Whistle,
         {500, -1},
         catalogue::WhistleSound},
    };
    for (const auto& [what, rotate, sounds, click, numbers, draws, picture, centre, sound] :
         cases) {
        play().refresh(true);
        settings().UIRotateLetters = rotate;
        settings().UIPlaySounds = sounds;
        ScriptedRandom script(numbers);
        play().DrawAnimal(click.x(), click.y());
        EXPECT_EQ(script.draws(), draws) << what;
        // The inked area must equal the picture's own frame centred on the point, cut to the
        // layer. The whistle at y -1 is cut at the top edge, so its pixel is sampled at y 0. The
        // surfer turned by 180 keeps the same frame as unturned.
        const QRect frame(centre.x() - pictureWidth / 2, centre.y() - pictureHeight / 2,
                          pictureWidth, pictureHeight);
        EXPECT_EQ(testing_support::inkedArea(layer().image()),
                  frame.intersected(QRect(QPoint(0, 0), layer().size())))
            << what;
        EXPECT_EQ(layerPixel(layer(), centre.x(), std::max(centre.y(), 0)), pictureColour(picture))
            << what;
        EXPECT_TRUE(play().lastSound() == sound()) << what;
        EXPECT_EQ(sound()->isPlaying(), sounds) << what;
        sound()->stop();
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DrawAnimalTest, WhiteIsLeftOutOnlyOfAPictureWithoutTransparencyOfItsOwn) {
    // White with a black left column, and with an alpha channel also a transparent right column.
    for (const bool alpha : {false, true}) {
        QImage cow(pictureWidth, pictureHeight,
                   alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        cow.fill(Qt::white);
        for (int y = 0; y < pictureHeight; ++y) {
            cow.setPixelColor(0, y, Qt::black);
            if (alpha)
                cow.setPixelColor(pictureWidth - 1, y, Qt::transparent);
        }
        ASSERT_TRUE(cow.save(resource(QStringLiteral("Cow.png"))));
        catalogue::reset();
        play().refresh(true);
        ScriptedRandom script{8};
        play().DrawAnimal(500, 300);
        // Without an alpha channel white is left out, so only the black column one pixel wide
        // inks. With alpha, white is drawn and only the transparent column is left out.
        EXPECT_EQ(testing_support::inkedArea(layer().image()),
                  QRect(480, 285, alpha ? pictureWidth - 1 : 1, pictureHeight))
            << alpha;
        EXPECT_EQ(layerPixel(layer(), 490, 300), alpha ? QColor(Qt::white) : Qt::transparent)
            << alpha;
    }
}

// Each pick reports the missing file and draws nothing. lastSound is still set to the cow's sound,
// but that sound does not play.
TEST_F(DrawAnimalTest, AMissingPictureIsReportedAtEveryPickAndNothingIsDrawnOrPlayed) {
    ASSERT_TRUE(QFile::remove(resource(QStringLiteral("Cow.png"))));
    settings().UIPlaySounds = true;
    for (int pick = 0; pick < 2; ++pick) {
        ScriptedRandom script{8};
        play().DrawAnimal(-1, -1);
        EXPECT_EQ(script.draws(), (Draws{{1, 21}}));
        EXPECT_TRUE(isBlankLayer());
        EXPECT_TRUE(play().lastSound() == catalogue::CowSound());
        EXPECT_FALSE(catalogue::CowSound()->isPlaying());
    }
    const QStringList messages = listedMessages();
    ASSERT_EQ(messages.size(), 2);
    for (const QString& message : messages) {
        EXPECT_TRUE(isUnexpectedError(
            message, QStringLiteral("Window: Bopplet, Method: Bopplet.DrawAnimal")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Cow.png"))) << message.toStdString();
    }

    // The picture is tried again at every pick, so one that turns up is drawn.
    ASSERT_TRUE(testing_support::writePng(resource(QStringLiteral("Cow.png")), pictureWidth,
                                          pictureHeight, false, Qt::red));
    // The 0 serves the pan draw taken with sounds on.
    ScriptedRandom script{8, 0};
    play().DrawAnimal(500, 300);
    EXPECT_EQ(layerPixel(layer(), 500, 300), QColor(Qt::red));
    EXPECT_TRUE(catalogue::CowSound()->isPlaying());
}
