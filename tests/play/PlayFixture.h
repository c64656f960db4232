#pragma once

#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"
#include "play/Bopplet.h"
#include "play/PlayHost.h"
#include "services/Catalogue.h"
#include "services/FailureReporting.h"
#include "services/MessagesWindow.h"
#include "settings/WinPreferences.h"
#include "support/Fixtures.h"
#include "support/LayerPixels.h"
#include "support/ScriptedRandom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace testing_support {

// The colour of a picture's fixture, so that a test tells the pictures apart on the canvas.
inline QColor pictureColour(const catalogue::PictureItem& picture) {
    int number = 0;
    while (catalogue::allPictures.at(number).name() != std::string_view(picture.name()))
        ++number;
    return QColor(QColor::fromHsv(number * 17, 255, 200).rgb());
}

// The application object of the play window's tests: it keeps the letter cycle, as App does.
class PlayApplication final : public framework::Application, public play::PlayHost {
public:
    std::int32_t LastLetter = 48;
    std::int32_t& lastLetter() override { return LastLetter; }
};

// One row of a table of text objects: the numbers it scripts, the draws it must take, where the
// text stands and how far it turns.
struct TextPlacement {
    const char* what;
    bool rotate;
    QPoint click;
    std::vector<int> numbers;
    Draws draws;
    QPoint point;
    double rotation;
};

// The play window on a fresh account: an application folder whose resources hold every built-in
// sound (1.5 s tones) and every picture (40 × 30, one colour each), the failure reporter
// installed, and an application object whose quitting is recorded. Every object kind starts
// switched off and sounds off; a test switches on what it draws.
class PlayWindowTest : public ::testing::Test {
protected:
    static constexpr int pictureWidth = 40;
    static constexpr int pictureHeight = 30;

    void SetUp() override {
        Bopplet::traceTexts(true);
        commonWE::installFailureReporter();
        clearMessages();
        const QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("Bopplet/bin")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Bopplet/Resources")));
        for (const catalogue::SoundItem& sound : catalogue::allSounds)
            ASSERT_TRUE(writeWave(resource(sound.fileName()), 1500));
        for (const catalogue::PictureItem& picture : catalogue::allPictures)
            ASSERT_TRUE(writePng(resource(picture.fileName()), pictureWidth, pictureHeight, false,
                                 pictureColour(picture)));
        framework::SpecialFolder::setExecutablePath(
            root.filePath(QStringLiteral("Bopplet/bin/Bopplet")));
        m_app.setQuitter([this](int exitCode) { quitCodes.push_back(exitCode); });
        switchOn({});
        settings().UIPlaySounds = false;
        settings().UIRotateLetters = false;
    }

    QString resource(const QString& fileName) const {
        return m_root.filePath(QStringLiteral("Bopplet/Resources/") + fileName);
    }

    static WinPreferences& settings() { return WinPreferences::instance(); }
    static Bopplet& play() { return Bopplet::instance(); }
    static const framework::ObjectLayer& layer() { return play().Canvas1->layer(); }
    static QSize area() { return play().content()->size(); }

    // Switches every object kind off except those given.
    static void switchOn(std::initializer_list<bool WinPreferences::*> mirrors) {
        WinPreferences& window = settings();
        for (bool WinPreferences::*kind :
             {&WinPreferences::UIDisplayBibleVerses, &WinPreferences::UIDisplayPeoplesNames,
              &WinPreferences::UIDisplayCityNames, &WinPreferences::UIDisplayStateNames,
              &WinPreferences::UIDisplayCountryNames, &WinPreferences::UIForeignLanguageWords,
              &WinPreferences::UIDisplayPictures, &WinPreferences::UIDisplayShapes,
              &WinPreferences::UIDisplayLetters, &WinPreferences::UIDisplayEquations,
              &WinPreferences::UIDisplayHTMLtags, &WinPreferences::UIDisplayASCIISymbols,
              &WinPreferences::UIDisplayMorseCode})
            window.*kind = false;
        for (bool WinPreferences::*mirror : mirrors)
            window.*mirror = true;
    }

    static bool isBlankLayer() { return inkedArea(layer().image()).isEmpty(); }

    // Draws one text object as the row says (draw gets the row's click), with sounds off, and
    // checks the draws it took, its place, its colour (from the numbers 10, 20 and 30), its turn
    // and that nothing was said. The text's trace for further checks; nil when none was drawn.
    static const Bopplet::TextTrace* drawPlaced(const TextPlacement& row,
                                                const std::function<void(QPoint click)>& draw) {
        settings().UIRotateLetters = row.rotate;
        const ScriptedRandom script(row.numbers);
        draw(row.click);
        EXPECT_EQ(script.draws(), row.draws) << row.what;
        const Bopplet::TextTrace& trace = play().textTrace();
        EXPECT_TRUE(trace.shape) << row.what;
        if (!trace.shape)
            return nullptr;
        EXPECT_EQ(trace.point, row.point) << row.what;
        EXPECT_EQ(trace.shape->fillColor(), QColor(10, 20, 30)) << row.what;
        EXPECT_EQ(trace.shape->rotation(), row.rotation) << row.what;
        EXPECT_FALSE(trace.spoken) << row.what;
        return &trace;
    }

    QTemporaryDir m_root;
    PlayApplication m_app;
    std::vector<int> quitCodes;
};

} // namespace testing_support
