// How small the play window's texts get on a small screen, and what fitting them costs: every
// text of the shipped databases, the country list and the HTML tag list, wrapped as the play
// window wraps it, at its kind's size. For each kind it prints how many texts do not fit upright,
// the smallest size a text takes upright and at its worst angle (with that text), and how long
// sizing one text takes and how many boxes it measures, against measuring the one box that every
// text needs for its place. Run by hand, not by CTest:
//     QT_QPA_PLATFORM=offscreen build/tests/bench/bopplet_text_fit_bench [WIDTHxHEIGHT]
// The screen is 1024x768 unless given.

#include "framework/FolderItem.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/StringShape.h"
#include "play/TextPlacement.h"
#include "services/Countries.h"
#include "services/WordWrap.h"
#include "settings/HtmlTagList.h"

#include <QDir>
#include <QGuiApplication>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::duration<double, std::micro>;

// Most kinds start at 72 points and verses at 36; fitting only ever gives a text this size or
// less.
constexpr int textSize = 72;
constexpr int verseTextSize = 36;
// Width passed to common::getWrappedLines, so each text is measured broken into lines as the play
// window breaks it.
constexpr int wrapWidth = 50;
// Removed from each side of the screen: 1024x768 leaves 1016x760 for the texts.
constexpr int edgeGap = 4;
// The angle loop runs from 0 to 360 inclusive, 361 angles, so 0 and 360, the same angle, are both
// tried.
constexpr int fullTurn = 360;
// The texts of a kind whose estimated size is smallest, measured exactly.
constexpr std::size_t closestLooks = 8;

// One group of texts sharing a starting size, printed under name.
struct Kind {
    const char* name;
    int size;
    QStringList texts;
};

// Reads the column named "text" from every row that sql returns from a database in the resource
// folder, and ends the whole program if the file cannot be opened.
QStringList column(const QString& file, const QString& sql) {
    framework::SQLiteDatabase database(
        framework::FolderItem(QDir(QStringLiteral(BOPPLET_RESOURCES_DIR)).filePath(file)));
    if (!database.connect()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        std::exit(EXIT_FAILURE);
    }
    framework::Handle<framework::RecordSet> rows = database.sqlSelect(sql);
    QStringList texts;
    for (; rows && !rows->eof(); rows->moveNext())
        texts << rows->field(QStringLiteral("text"));
    return texts;
}

std::vector<Kind> kinds() {
    // Splitting the tab-joined list can leave empty pieces, for example after a trailing tab, and
    // "-" entries; both are dropped so they are not counted as texts.
    QStringList countries = commonWE::getAllCountries(QStringLiteral("\t")).split(u'\t');
    countries.removeAll(QString());
    countries.removeAll(QStringLiteral("-"));
    QStringList tags;
    for (const std::string_view line : settings::htmlTagLines())
        tags << QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    return {
        {"verses", verseTextSize,
         column(QStringLiteral("Bible.data"),
                QStringLiteral("SELECT BookName || ' ' || Chapter || ':' || VerseNumber || ' "
                               "\u201C' || Verse || '\u201D' AS text FROM VLSTable"))},
        {"names", textSize,
         column(QStringLiteral("Census.data"),
                QStringLiteral("SELECT DISTINCT Name AS text FROM VLSTable"))},
        {"cities", textSize,
         column(QStringLiteral("Postcodes.data"),
                QStringLiteral("SELECT DISTINCT City AS text FROM VLSTable"))},
        {"states", textSize,
         column(QStringLiteral("Postcodes.data"),
                QStringLiteral("SELECT DISTINCT State AS text FROM VLSTable"))},
        {"countries", textSize, countries},
        {"words", textSize,
         column(QStringLiteral("Dictionary.data"),
                QStringLiteral("SELECT DISTINCT DictWord AS text FROM Dictionary"))},
        {"symbols", textSize,
         column(QStringLiteral("HTMLcodes.data"),
                QStringLiteral("SELECT Symbol || ' (' || Description || ')' AS text FROM VLSTable "
                               "WHERE Symbol <> '' AND Description <> ''"))},
        {"html", textSize, tags},
    };
}

// The size the play window gives text, turned by rotation, inside area, with the boxes it
// measured and the time it took.
struct Fitted {
    int size = 0;
    // How many times fittingTextSize asked for a box, counted by the callback in fit.
    int measured = 0;
    double microseconds = 0;
};

// fittingTextSize calls the lambda for each size it tries; each call sets that size on the one
// shape and returns its box. Only the fittingTextSize call is timed, not setText.
Fitted fit(const QString& text, int size, int rotation, const QRect& area) {
    framework::StringShape shape;
    shape.setText(text);
    Fitted fitted;
    const auto start = Clock::now();
    fitted.size = play::fittingTextSize(size, rotation, area, [&](int points) {
        ++fitted.measured;
        shape.setTextSize(points);
        return shape.box();
    });
    fitted.microseconds = Microseconds(Clock::now() - start).count();
    return fitted;
}

struct Look {
    // The size that the box's proportion suggests at rotation: the kind's size times the room
    // factor found in survey.
    double estimate;
    QString text;
    int rotation;
};

// Gathered over all kinds; fitting and measured get one entry per fit call, so their sizes match.
struct Costs {
    std::vector<double> box;
    std::vector<double> fitting;
    std::vector<int> measured;
};

// Takes values by copy so it can sort them; gives the upper middle for an even count and 0 when
// empty.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// For each text it times the box at the kind's size, estimates its worst angle, and fits it
// upright, counting it too large when the fitted size falls below the kind's size. The kind's few
// worst-estimated texts are then fitted exactly at their angles.
void survey(const Kind& kind, const QRect& area, Costs& costs) {
    int tooLarge = 0;
    // Starting at the kind's size means only a text that had to shrink replaces it; with none, the
    // kind's own size is printed.
    Fitted smallestUpright{kind.size, 0, 0};
    QString smallestUprightText;
    std::vector<Look> looks;
    for (const QString& text : kind.texts) {
        const QString wrapped = common::getWrappedLines(text, wrapWidth);
        framework::StringShape shape;
        shape.setText(wrapped);
        shape.setTextSize(kind.size);
        const auto start = Clock::now();
        const QRectF box = shape.box();
        costs.box.push_back(Microseconds(Clock::now() - start).count());
        // An empty box gives no proportion, so the text is left out of the estimates and of the
        // fitting.
        if (box.isEmpty())
            continue;
        // The size that the box's proportion gives at each angle; the smallest few are fitted.
        Look worst{2.0 * kind.size, wrapped, 0};
        for (int rotation = 0; rotation <= fullTurn; ++rotation) {
            const QRectF turned = QTransform().rotate(rotation).mapRect(box);
            // The tighter of the two ratios decides: a turned box 2032x100 in 1016x760 gives
            // min(0.5, 7.6) = 0.5, an estimate of 36 points for 72.
            const double room =
                std::min(area.width() / turned.width(), area.height() / turned.height());
            // Strictly smaller, so of equal estimates the first angle found is kept.
            if (room * kind.size < worst.estimate)
                worst = {room * kind.size, wrapped, rotation};
        }
        looks.push_back(worst);
        const Fitted upright = fit(wrapped, kind.size, 0, area);
        if (upright.size == kind.size)
            continue;
        ++tooLarge;
        costs.fitting.push_back(upright.microseconds);
        costs.measured.push_back(upright.measured);
        if (upright.size < smallestUpright.size) {
            smallestUpright = upright;
            smallestUprightText = wrapped;
        }
    }
    // Only the texts with the smallest estimates, at most eight per kind, are fitted at their
    // worst angle, since fitting all 361 angles of every text would be slow.
    std::sort(looks.begin(), looks.end(),
              [](const Look& a, const Look& b) { return a.estimate < b.estimate; });
    looks.resize(std::min(looks.size(), closestLooks));
    Fitted smallestTurned{kind.size, 0, 0};
    Look smallestLook{0, QString(), 0};
    for (const Look& look : looks) {
        const Fitted turned = fit(look.text, kind.size, look.rotation, area);
        costs.fitting.push_back(turned.microseconds);
        costs.measured.push_back(turned.measured);
        // The first look always seeds the result through the empty-text test, so a rotation is
        // printed even when no turned text shrank.
        if (turned.size < smallestTurned.size || smallestLook.text.isEmpty()) {
            smallestTurned = turned;
            smallestLook = look;
        }
    }
    std::printf("%-9s %6lld texts at %3d points, %5d too large upright; smallest upright %3d "
                "points, turned %3d points (at %d degrees)\n",
                kind.name, static_cast<long long>(kind.texts.size()), kind.size, tooLarge,
                smallestUpright.size, smallestTurned.size, smallestLook.rotation);
    if (!smallestUprightText.isEmpty())
        std::printf("          upright: \"%s\"\n",
                    qPrintable(QString(smallestUprightText).replace(u'\n', u'|')));
    // The turned text is shown only when turning made it smaller than the kind's size.
    if (smallestTurned.size < kind.size)
        std::printf("          turned:  \"%s\"\n",
                    qPrintable(QString(smallestLook.text).replace(u'\n', u'|')));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    int width = 1024;
    int height = 768;
    // Both numbers must be read: "800" alone makes sscanf return 1 and prints the usage.
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: %s [WIDTHxHEIGHT]\n", argv[0]);
        return EXIT_FAILURE;
    }
    const QRect area =
        QRect(0, 0, width, height).marginsRemoved(QMargins(edgeGap, edgeGap, edgeGap, edgeGap));
    std::printf("screen %dx%d, texts inside %dx%d\n", width, height, area.width(), area.height());
    Costs costs;
    for (const Kind& kind : kinds())
        survey(kind, area, costs);
    double measured = 0;
    // Summed as a double so the average below is not cut to a whole number.
    for (const int count : costs.measured)
        measured += count;
    // max_element of an empty vector would return end, so zero stands in when no text was fitted.
    const int mostMeasured = costs.measured.empty()
                                 ? 0
                                 : *std::max_element(costs.measured.begin(), costs.measured.end());
    std::printf("the box at the kind's size, which every text needs: median %.1f µs (%zu texts)\n",
                median(costs.box), costs.box.size());
    std::printf(
        "sizing a text too large: median %.1f µs, slowest %.1f µs; boxes measured: "
        "%.2f on average, at most %d (%zu texts)\n",
        median(costs.fitting),
        costs.fitting.empty() ? 0.0 : *std::max_element(costs.fitting.begin(), costs.fitting.end()),
        costs.measured.empty() ? 0.0 : measured / static_cast<double>(costs.measured.size()),
        mostMeasured, costs.fitting.size());
    return EXIT_SUCCESS;
}
