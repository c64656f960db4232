// How soon the play window's speech is heard: the time from a key release on the play window to
// the first non-silent samples leaving the mixer, for every kind that speaks, with the shipped
// databases. The release is handled to its end (drawing, query and speech) inside the call
// that sends it, so the figure holds all of it. Run by hand, not by CTest:
//     SDL_AUDIODRIVER=dummy build/tests/bench/bopplet_play_speech_bench [rounds]

#include "framework/Application.h"
#include "framework/audio/AudioMixer.h"
#include "framework/Canvas.h"
#include "framework/FolderItem.h"
#include "framework/Speech.h"
#include "framework/SQLiteDatabase.h"
#include "play/Bopplet.h"
#include "play/PlayHost.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using framework::AudioMixer;

// About -50 dBFS, as in the speech benchmark: above silence, below any spoken sound.
constexpr int nonSilentLevel = 100;
constexpr auto pollInterval = std::chrono::microseconds(100);
constexpr auto giveUpAfter = std::chrono::seconds(3);
constexpr auto drainTime = std::chrono::milliseconds(80);
// Longer than one pass of the mixer: each key comes at a random point of the mixer's cycle.
constexpr int startSpreadUs = 30000;

class BenchApplication final : public framework::Application, public play::PlayHost {
public:
    std::int32_t& lastLetter() override { return m_lastLetter; }

private:
    std::int32_t m_lastLetter = 48;
};

struct Kind {
    const char* name;
    bool WinPreferences::*mirror;
};

const Kind kinds[] = {
    {"letter", &WinPreferences::UIDisplayLetters},
    {"equation", &WinPreferences::UIDisplayEquations},
    {"verse", &WinPreferences::UIDisplayBibleVerses},
    {"name", &WinPreferences::UIDisplayPeoplesNames},
    {"city", &WinPreferences::UIDisplayCityNames},
    {"state", &WinPreferences::UIDisplayStateNames},
    {"country", &WinPreferences::UIDisplayCountryNames},
    {"word", &WinPreferences::UIForeignLanguageWords},
    {"html tag", &WinPreferences::UIDisplayHTMLtags},
    {"symbol", &WinPreferences::UIDisplayASCIISymbols},
    {"morse", &WinPreferences::UIDisplayMorseCode},
};

void openDatabase(framework::Handle<framework::SQLiteDatabase>& handle, const char* name) {
    const QDir resources(QStringLiteral(BOPPLET_RESOURCES_DIR));
    auto database = framework::makeHandle<framework::SQLiteDatabase>(
        framework::FolderItem(resources.filePath(QString::fromLatin1(name))));
    if (!database->connect()) {
        std::fprintf(stderr, "cannot open %s: %s\n", name, qPrintable(database->errorMessage()));
        std::exit(EXIT_FAILURE);
    }
    handle = std::move(database);
}

bool isNonSilent() {
    const AudioMixer::Levels levels = AudioMixer::peakLevels();
    return levels.left > nonSilentLevel || levels.right > nonSilentLevel;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Speech is heard when its first samples leave the mixer.
    AudioMixer::meterPeaks(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const BenchApplication host;
    openDatabase(Session::myBibleDB, "Bible.data");
    openDatabase(Session::myCensus, "Census.data");
    openDatabase(Session::myPostcodesDB, "Postcodes.data");
    openDatabase(Session::myDictionary, "Dictionary.data");
    openDatabase(Session::myHTMLcodesDB, "HTMLcodes.data");
    WinPreferences& settings = WinPreferences::instance();
    settings.hide();
    settings.UIPlaySounds = true;
    // Only the kind under test draws.
    settings.UIDisplayPictures = false;
    settings.UIDisplayShapes = false;
    Bopplet& play = Bopplet::instance();
    play.showWindow();
    QWidget* canvas = play.Canvas1;
    // Cuts off the play window's speech between rounds: the process has one speech channel.
    framework::Speech silencer;
    std::mt19937 random(1);
    std::uniform_int_distribution<int> spread(0, startSpreadUs);

    std::printf("audio driver: %s; %d rounds a kind\n",
                qPrintable(AudioMixer::acquire()->driverName()), rounds);
    for (const Kind& kind : kinds) {
        for (const Kind& other : kinds)
            settings.*other.mirror = false;
        settings.*kind.mirror = true;
        std::vector<double> firstSound;
        int unheard = 0;
        for (int round = 0; round < rounds; ++round) {
            silencer.speak(QString());
            std::this_thread::sleep_for(drainTime + std::chrono::microseconds(spread(random)));
            AudioMixer::resetPeakLevels();
            QTest::keyPress(canvas, Qt::Key_A);
            const Clock::time_point released = Clock::now();
            QTest::keyRelease(canvas, Qt::Key_A);
            while (!isNonSilent() && Clock::now() - released < giveUpAfter)
                std::this_thread::sleep_for(pollInterval);
            if (isNonSilent())
                firstSound.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - released).count());
            else
                ++unheard;
            // The canvas repaints between rounds, as the event loop would.
            QCoreApplication::processEvents();
        }
        if (firstSound.empty()) {
            std::printf("%-9s never heard\n", kind.name);
            continue;
        }
        std::printf("%-9s key release → first sound: median %5.1f ms, p90 %5.1f ms, max %5.1f ms"
                    "%s\n",
                    kind.name, percentile(firstSound, 0.5), percentile(firstSound, 0.9),
                    percentile(firstSound, 1.0),
                    unheard ? qPrintable(QStringLiteral(" (%1 never heard)").arg(unheard)) : "");
    }
    Bopplet::release();
    WinPreferences::release();
    Session::release();
    return EXIT_SUCCESS;
}
