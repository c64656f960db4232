/*
 * Tests Bopplet::drawDatabase, which draws one text taken from a small database or a built-in list
 * and, with sounds on, records what it speaks. SetUp writes a SQLite file for each database-backed
 * kind and installs it in Session's handles. drawnText clears the window's textTrace, draws at
 * (300, 200) and reads back the shape. The tests compare the trace and the ScriptedRandom draws
 * with expected values to check text and size, the order of random draws, placement inside the
 * window's margins, settings passed as query data, and the messages for a missing database.
 */
#include "play/Bopplet.h"

#include "framework/FolderItem.h"
#include "framework/PopupMenu.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/StringShape.h"
#include "play/TextPlacement.h"
#include "services/Session.h"
#include "support/QtPrinting.h"
#include "tests/play/PlayFixture.h"

#include <QTransform>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using framework::Handle;
using framework::SQLiteDatabase;
using testing_support::Draw;
using testing_support::Draws;
using testing_support::isUnexpectedError;
using testing_support::listedMessages;
using testing_support::PlayWindowTest;
using testing_support::ScriptedRandom;

namespace {

using namespace Qt::Literals::StringLiterals;

// Each drawn text takes three colour draws of 0..255. This is the whole script for kinds that draw
// nothing else.
const Draw colour{0, 255};
const Draws colours = {colour, colour, colour};

// One SQL statement with its positional parameters. Values go through parameters so that texts
// with quotes, like the verse, need no escaping.
struct Statement {
    Statement(QString text, QVariantList values = {})
        : sql(std::move(text)), parameters(std::move(values)) {}
    QString sql;
    QVariantList parameters;
};

// Fourteen languages: each becomes one flag column of the dictionary table and one row.
const QStringList languages = {u"Danish"_qs,    u"Dutch"_qs,      u"English"_qs,   u"Finnish"_qs,
                               u"French"_qs,    u"German"_qs,     u"Hungarian"_qs, u"Italian"_qs,
                               u"Norwegian"_qs, u"Portuguese"_qs, u"Romanian"_qs,  u"Russian"_qs,
                               u"Spanish"_qs,   u"Swedish"_qs};
// Five countries, each with one postcodes row. The row count of 5 checked after the quoted-value
// test relies on this.
const QStringList countries = {u"England"_qs, u"Northern Ireland"_qs, u"Scotland"_qs,
                               u"United States of America"_qs, u"Wales"_qs};

// Long enough that the Ruth verse breaks onto a second line and is drawn below its kind's size.
const QString longVerse = u"Whither thou goest, I will go; and where thou lodgest, I will lodge"_qs;

} // namespace

// The text kinds with small reference databases of their own, opened read-only as at start-up.
class DrawDatabaseTest : public PlayWindowTest {
protected:
    void SetUp() override {
        PlayWindowTest::SetUp();
        // One Old Testament row and one New Testament row, so each testament has exactly one verse
        // to pick.
        Session::myBibleDB =
            fixture(u"Bible.data"_qs,
                    {{u"CREATE TABLE VLSTable (BookNumber TEXT, BookName TEXT, Chapter INTEGER, "
                      "VerseNumber INTEGER, Verse TEXT)"_qs},
                     {u"INSERT INTO VLSTable VALUES ('OT08', 'Ruth', 1, 16, ?)"_qs, {longVerse}},
                     {u"INSERT INTO VLSTable VALUES ('NT43', 'John', 11, 35, 'Jesus wept.')"_qs}});
        Session::myCensus =
            fixture(u"Census.data"_qs, {{u"CREATE TABLE VLSTable (Name TEXT)"_qs},
                                        {u"INSERT INTO VLSTable VALUES ('Mary')"_qs}});
        // Each country gets the State and City text that the CN and SN cases expect.
        std::vector<Statement> places = {
            {u"CREATE TABLE VLSTable (Country TEXT, State TEXT, City TEXT)"_qs}};
        for (const QString& country : countries)
            places.push_back({u"INSERT INTO VLSTable VALUES (?, ?, ?)"_qs,
                              {country, u"State of "_qs + country, u"City of "_qs + country}});
        Session::myPostcodesDB = fixture(u"Postcodes.data"_qs, places);
        // One word a language, flagged in its own column only.
        QStringList columns;
        for (const QString& language : languages)
            columns << u"Language"_qs + language + u" INTEGER"_qs;
        std::vector<Statement> words = {
            {u"CREATE TABLE Dictionary (DictWord TEXT, "_qs + columns.join(u", "_qs) + u')'}};
        for (const QString& language : languages) {
            // The word, then one flag per language: 1 in its own column, 0 elsewhere.
            QVariantList row = {u"Word in "_qs + language};
            for (const QString& other : languages)
                row << (other == language ? 1 : 0);
            // One placeholder for the word plus fourteen for the flags makes 15, matching the
            // table's columns.
            words.push_back(
                {u"INSERT INTO Dictionary VALUES (?"_qs + u", ?"_qs.repeated(14) + u')', row});
        }
        Session::myDictionary = fixture(u"Dictionary.data"_qs, words);
        // Rows with an empty symbol or description are never chosen.
        Session::myHTMLcodesDB =
            fixture(u"HTMLcodes.data"_qs,
                    {{u"CREATE TABLE VLSTable (Symbol TEXT, Description TEXT)"_qs},
                     {u"INSERT INTO VLSTable VALUES ('x', ''), ('', 'nothing'), (NULL, 'none'), "
                      "('©', 'copyright sign')"_qs}});
    }

    // A database file made in the test's folder, then opened read-only.
    Handle<SQLiteDatabase> fixture(const QString& name, const std::vector<Statement>& statements) {
        // The file is made in the test's root folder, under the given name.
        const framework::FolderItem file(m_root.filePath(name));
        {
            SQLiteDatabase maker(file);
            EXPECT_TRUE(maker.createDatabaseFile());
            for (const auto& [sql, parameters] : statements) {
                maker.sqlExecute(sql, parameters);
                // Each statement is checked as it runs, and SQLite's message labels any failure.
                EXPECT_FALSE(maker.error()) << maker.errorMessage().toStdString();
            }
        }
        // A failed connect only records a failure, so the handle is returned anyway.
        auto database = framework::makeHandle<SQLiteDatabase>(file);
        EXPECT_TRUE(database->connect());
        return database;
    }

    // Draws kind at a click with sounds on and answers what was drawn; "(nothing)" when nothing.
    static QString drawnText(const QString& kind) {
        play().textTrace() = {};
        play().drawDatabase(kind, 300, 200);
        const Bopplet::TextTrace& trace = play().textTrace();
        return trace.shape ? trace.shape->text() : u"(nothing)"_qs;
    }
};

TEST_F(DrawDatabaseTest, EveryKindDrawsItsTextAtItsSizeAndSpeaksItInLowerCase) {
    // The chosen country and language settings match rows in the fixtures, so each kind finds
    // exactly one text.
    settings().UIPlaySounds = true;
    settings().UIDisplayCityNamesCountry = u"Wales"_qs;
    settings().UIDisplayStateNamesCountry = u"England"_qs;
    settings().UIForeignLanguageWordsDictionary = u"German"_qs;
    const struct {
        QString kind;
        QString text;
        double size;
        QString spoken;
    } cases[] = {
        {u"NT"_qs, u"John 11:35 “Jesus wept.”"_qs, 36, u"john 11:35 “jesus wept.”"_qs},
        // Its first line is wider at 36 points than the tests' window less its margin: it is drawn
        // at the largest size that fits.
        {u"OT"_qs,
         u"Ruth 1:16 “Whither thou goest, I will go; and\nwhere thou lodgest, I will lodge”"_qs, 35,
         u"ruth 1:16 “whither thou goest, i will go; and\nwhere thou lodgest, i will lodge”"_qs},
        {u"PN"_qs, u"Mary"_qs, 72, u"mary"_qs},
        {u"CN"_qs, u"City of Wales"_qs, 72, u"city of wales"_qs},
        {u"SN"_qs, u"State of England"_qs, 72, u"state of england"_qs},
        {u"FL"_qs, u"Word in German"_qs, 72, u"word in german"_qs},
        {u"AS"_qs, u"© (copyright sign)"_qs, 72, u"© (copyright sign)"_qs},
        {u"MorseCode:a"_qs, u"•— (a)"_qs, 72, u" dot  dash  (a)"_qs},
        {u"MorseCode:A"_qs, u"•— (A)"_qs, 72, u" dot  dash  (a)"_qs},
        {u"MorseCode:S"_qs, u"••• (S)"_qs, 72, u" dot  dot  dot  (s)"_qs},
        // A character without an International code passes through the converter.
        {u"MorseCode:ж"_qs, u"ж (ж)"_qs, 72, u"ж (ж)"_qs},
    };
    for (const auto& [kind, text, size, spoken] : cases) {
        SCOPED_TRACE(kind.toStdString());
        // Only a blank or an empty Morse key, the country and the HTML line take a draw of
        // their own: here the colour is all.
        ScriptedRandom script;
        EXPECT_EQ(drawnText(kind), text);
        // The script must hold exactly the three colour draws, with no position draw, because a
        // click point is given.
        EXPECT_EQ(script.draws(), colours);
        const Bopplet::TextTrace& trace = play().textTrace();
        // Size 35 for the Ruth verse is the largest size at which its first line fits.
        EXPECT_EQ(trace.shape->textSize(), size);
        EXPECT_EQ(trace.point, QPoint(300, 200));
        // Speech is the lower-case text. For Morse, dots and dashes are spoken by name and the
        // character in brackets is lowered.
        EXPECT_EQ(trace.spoken, spoken);
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

// Every country and language offered by the preferences pop-ups must match a row or column in the
// fixtures.
TEST_F(DrawDatabaseTest, EveryCountryAndLanguageOfThePopUpMenusGivesItsOwnRow) {
    WinPreferences& window = settings();
    for (int row = 0; row < window.DisplayCityNamesCountry->rowCount(); ++row) {
        // The row text is the country name stored in settings, exactly as the pop-up shows it.
        const QString country = window.DisplayCityNamesCountry->rowText(row);
        settings().UIDisplayCityNamesCountry = country;
        settings().UIDisplayStateNamesCountry = country;
        EXPECT_EQ(drawnText(u"CN"_qs), u"City of "_qs + country);
        EXPECT_EQ(drawnText(u"SN"_qs), u"State of "_qs + country);
    }
    for (int row = 0; row < window.ForeignLanguageWordsDictionary->rowCount(); ++row) {
        const QString language = window.ForeignLanguageWordsDictionary->rowText(row);
        settings().UIForeignLanguageWordsDictionary = language;
        EXPECT_EQ(drawnText(u"FL"_qs), u"Word in "_qs + language);
    }
    // The comparison ignores letter case, as the program's comparisons do.
    settings().UIForeignLanguageWordsDictionary = u"fInNiSh"_qs;
    EXPECT_EQ(drawnText(u"FL"_qs), u"Word in Finnish"_qs);
    EXPECT_EQ(listedMessages(), QStringList());
}

// The values a settings file may hold reach the SQL as data or not at all.
TEST_F(DrawDatabaseTest, ASettingsValueNeverChangesWhatTheQueryDoes) {
    settings().UIPlaySounds = true;
    // Values containing quotes, a statement separator and a comment marker. If they reach the
    // query as plain data, they match no country.
    for (const QString& value : {u"x' OR '1'='1"_qs, u"x'; DELETE FROM VLSTable; --"_qs}) {
        SCOPED_TRACE(value.toStdString());
        settings().UIDisplayCityNamesCountry = value;
        settings().UIDisplayStateNamesCountry = value;
        // No country of that name: the empty text, which shows nothing and silences speech.
        EXPECT_EQ(drawnText(u"CN"_qs), QString());
        EXPECT_EQ(play().textTrace().spoken, QString());
        EXPECT_EQ(drawnText(u"SN"_qs), QString());
        // The stored setting is left as it was given.
        EXPECT_EQ(settings().UIDisplayCityNamesCountry, value);
    }
    // The empty texts leave no ink on the layer.
    EXPECT_TRUE(isBlankLayer());
    // A language outside the pop-up ends like a rejected query: nothing drawn or said.
    for (const QString& language :
         {u"Klingon"_qs, QString(), u"English = 1 OR 1"_qs, u"English=1--"_qs}) {
        settings().UIForeignLanguageWordsDictionary = language;
        EXPECT_EQ(drawnText(u"FL"_qs), u"(nothing)"_qs) << language.toStdString();
        EXPECT_FALSE(play().textTrace().spoken) << language.toStdString();
    }
    EXPECT_EQ(listedMessages(), QStringList());
    // Nothing changed in the database.
    settings().UIDisplayCityNamesCountry = u"Scotland"_qs;
    EXPECT_EQ(drawnText(u"CN"_qs), u"City of Scotland"_qs);
    const Handle<framework::RecordSet> rows =
        Session::myPostcodesDB->sqlSelect(u"SELECT count(*) AS rows FROM VLSTable"_qs);
    EXPECT_EQ(rows->field(u"rows"_qs), u"5"_qs);
}

TEST_F(DrawDatabaseTest, CountriesComeFromTheNamesOnlyNeverTheSeparatorOrAnEmptyField) {
    std::map<QString, int> picked;
    // Each position from 1 to 254 is scripted once, taken by the draw of 1..254 before the
    // colours.
    for (int position = 1; position <= 254; ++position) {
        ScriptedRandom script{position};
        const QString name = drawnText(u"CO"_qs);
        EXPECT_EQ(script.draws(), (Draws{{1, 254}} + colours));
        ++picked[name];
    }
    // 254 positions give 252 names. United Kingdom and the United States of America each fill two
    // positions, and neither the separator "-" nor an empty field is ever chosen.
    EXPECT_EQ(picked.count(QString()), 0U);
    EXPECT_EQ(picked.count(u"-"_qs), 0U);
    EXPECT_EQ(picked[u"United Kingdom"_qs], 2);
    EXPECT_EQ(picked[u"United States of America"_qs], 2);
    EXPECT_EQ(picked.size(), 252U);
    // Position 1 gives United Kingdom and position 3 gives Afghanistan.
    ScriptedRandom first{1};
    EXPECT_EQ(drawnText(u"CO"_qs), u"United Kingdom"_qs);
    ScriptedRandom third{3};
    EXPECT_EQ(drawnText(u"CO"_qs), u"Afghanistan"_qs);
}

TEST_F(DrawDatabaseTest, AnHtmlTagIsOneLineOfTheListTheSeparatorLineIncluded) {
    // The HTML list is a settings text of 171 lines. Position p draws line p-1.
    const QStringList lines = settings().UIAddHTMLScript.split(u'\n');
    ASSERT_EQ(lines.size(), 171);
    for (const int position : {1, 5, 171}) {
        ScriptedRandom script{position};
        EXPECT_EQ(drawnText(u"HT"_qs), lines[position - 1]);
        EXPECT_EQ(script.draws(), (Draws{{1, 171}} + colours));
    }
    ScriptedRandom script{5};
    // Unlike the country list, the separator line is drawn: position 5 gives "-".
    EXPECT_EQ(drawnText(u"HT"_qs), u"-"_qs);
}

// A click ("MorseCode:" with nothing after it) and a blank key ("MorseCode: ") both pick from an
// alphabet of 124 characters with a draw of 1..124.
TEST_F(DrawDatabaseTest, AClickOrABlankKeyDrawsAMorseCharacterFromThePickAlphabet) {
    settings().UIPlaySounds = true;
    const struct {
        const char* what;
        QString kind;
        int position;
        QString text;
        QString spoken;
    } cases[] = {
        {"a click, the first", u"MorseCode:"_qs, 1, u"•— (a)"_qs, u" dot  dash  (a)"_qs},
        {"a blank, a capital", u"MorseCode: "_qs, 27, u"•— (A)"_qs, u" dot  dash  (a)"_qs},
        {"the last", u"MorseCode:"_qs, 124, u"——••— (ż)"_qs,
         u" dash  dash  dot  dot  dash  (ż)"_qs},
    };
    for (const auto& [what, kind, position, text, spoken] : cases) {
        ScriptedRandom script{position};
        EXPECT_EQ(drawnText(kind), text) << what;
        EXPECT_EQ(script.draws(), (Draws{{1, 124}} + colours)) << what;
        EXPECT_EQ(play().textTrace().spoken, spoken) << what;
    }
    // Every character of the alphabet has a code: none passes through unchanged, and the straight
    // double quotation mark is not among them.
    for (int position = 1; position <= 124; ++position) {
        ScriptedRandom script{position};
        const QString text = drawnText(u"MorseCode:"_qs);
        EXPECT_TRUE(text.startsWith(u'\u2022') || text.startsWith(u'\u2014'))
            << position << " " << text.toStdString();
        EXPECT_FALSE(text.contains(u'"')) << position;
    }
}

TEST_F(DrawDatabaseTest, TakesItsDrawsInOrderAndStandsAtTheClickOrInsideItsMargins) {
    const QSize size = area();
    // Random places keep 36 pixels from each edge: x in 36..w-36 and y in 36..h-36.
    const Draws place = {{36, size.width() - 36}, {36, size.height() - 36}};
    const struct {
        QString kind;
        testing_support::TextPlacement row;
    } cases[] = {
        {u"NT"_qs,
         {"a verse at a random place",
          false,
          {-1, -1},
          {10, 20, 30, 100, 200},
          colours + place,
          {100, 200},
          0}},
        {u"PN"_qs,
         {"a turned name at the top",
          true,
          {500, -1},
          {10, 20, 30, 180},
          colours + Draws{{0, 360}},
          {500, -1},
          180}},
        {u"CO"_qs,
         {"a turned country at a random place",
          true,
          {-1, -1},
          {1, 10, 20, 30, 90, 100, 200},
          Draws{{1, 254}} + colours + Draws{{0, 360}} + place,
          {100, 200},
          90}},
    };
    for (const auto& entry : cases)
        drawPlaced(entry.row, [&entry](QPoint click) {
            play().drawDatabase(entry.kind, click.x(), click.y());
        });
    // At least one of the three texts left ink on the layer.
    EXPECT_FALSE(isBlankLayer());
}

TEST_F(DrawDatabaseTest, AMissingDatabaseIsReportedAtEveryObjectAndNothingIsDrawnOrSaid) {
    settings().UIPlaySounds = true;
    const std::pair<QString, QString> kinds[] = {
        {u"OT"_qs, u"Bible.data"_qs},     {u"NT"_qs, u"Bible.data"_qs},
        {u"PN"_qs, u"Census.data"_qs},    {u"CN"_qs, u"Postcodes.data"_qs},
        {u"SN"_qs, u"Postcodes.data"_qs}, {u"FL"_qs, u"Dictionary.data"_qs},
        {u"AS"_qs, u"HTMLcodes.data"_qs},
    };
    // Clearing the session leaves every database handle unset, as if no file had been found.
    Session::reset();
    // Also with a language that would not reach the SQL: the missing file comes first.
    settings().UIForeignLanguageWordsDictionary = u"Klingon"_qs;
    for (const auto& [kind, file] : kinds) {
        for (int object = 0; object < 2; ++object) {
            EXPECT_EQ(drawnText(kind), u"(nothing)"_qs) << kind.toStdString();
            EXPECT_FALSE(play().textTrace().spoken) << kind.toStdString();
        }
    }
    EXPECT_TRUE(isBlankLayer());
    const QStringList messages = listedMessages();
    // Seven kinds drawn twice each makes 14 messages. Message i names the file of kinds[i / 2], so
    // messages 6 and 7 name Postcodes.data for CN.
    ASSERT_EQ(messages.size(), 14);
    for (int message = 0; message < messages.size(); ++message) {
        const QString& text = messages[message];
        EXPECT_TRUE(isUnexpectedError(text, u"Window: Bopplet, Method: Bopplet.drawDatabase"_qs))
            << text.toStdString();
        EXPECT_TRUE(
            text.contains(u"the database \"%1\" is not open"_qs.arg(kinds[message / 2].second)))
            << text.toStdString();
    }
}

TEST_F(DrawDatabaseTest, ARejectedQueryIsSilentAndAQueryWithoutARowDrawsTheEmptyText) {
    settings().UIPlaySounds = true;
    // A table without the expected column: the database rejects the query.
    Session::myCensus =
        fixture(u"Census-without-names.data"_qs, {{u"CREATE TABLE VLSTable (Surname TEXT)"_qs},
                                                  {u"INSERT INTO VLSTable VALUES ('Smith')"_qs}});
    Session::myBibleDB =
        fixture(u"Bible-without-verses.data"_qs, {{u"CREATE TABLE Books (Name TEXT)"_qs}});
    for (const QString& kind : {u"PN"_qs, u"OT"_qs, u"NT"_qs}) {
        ScriptedRandom script;
        EXPECT_EQ(drawnText(kind), u"(nothing)"_qs) << kind.toStdString();
        EXPECT_FALSE(play().textTrace().spoken) << kind.toStdString();
        // A failed query ends before any colour draw, draws nothing, speaks nothing and reports no
        // message.
        EXPECT_TRUE(script.draws().empty()) << kind.toStdString();
    }
    EXPECT_TRUE(isBlankLayer());
    EXPECT_EQ(listedMessages(), QStringList());

    Session::myCensus =
        fixture(u"Census-empty.data"_qs, {{u"CREATE TABLE VLSTable (Name TEXT)"_qs}});
    Session::myBibleDB = fixture(
        u"Bible-old-only.data"_qs,
        {{u"CREATE TABLE VLSTable (BookNumber TEXT, BookName TEXT, Chapter INTEGER, "
          "VerseNumber INTEGER, Verse TEXT)"_qs},
         {u"INSERT INTO VLSTable VALUES ('OT01', 'Genesis', 1, 1, 'In the beginning')"_qs}});
    // An empty census table and a Bible with no New Testament row each give a query with no row.
    // The empty text is drawn at 72 points and speaks the empty string.
    for (const QString& kind : {u"PN"_qs, u"NT"_qs}) {
        EXPECT_EQ(drawnText(kind), QString()) << kind.toStdString();
        EXPECT_EQ(play().textTrace().shape->textSize(), 72) << kind.toStdString();
        EXPECT_EQ(play().textTrace().spoken, QString()) << kind.toStdString();
    }
    // The Old Testament still finds its one verse in the same file.
    EXPECT_EQ(drawnText(u"OT"_qs), u"Genesis 1:1 “In the beginning”"_qs);
    EXPECT_EQ(listedMessages(), QStringList());
}

TEST_F(DrawDatabaseTest, TheDispatcherHandsOnTheKeyForMorseAndEachTestamentForVerses) {
    switchOn({&WinPreferences::UIDisplayMorseCode});
    {
        ScriptedRandom script{1};
        // With Morse on, a key release hands its own key to the Morse kind, so "e" is drawn with
        // position 1 as the only draw.
        play().Canvas1_KeyUp(u"e"_qs);
        EXPECT_EQ(play().textTrace().shape->text(), u"• (e)"_qs);
    }
    switchOn({&WinPreferences::UIDisplayBibleVerses});
    {
        // Either testament, after the kind.
        ScriptedRandom script{1, 1};
        play().doDrawObject(QString(), 300, 200);
        EXPECT_EQ(play().textTrace().shape->text().left(4), u"Ruth"_qs);
        // With both testaments on, the second draw is 1..2, and 1 picks the Old Testament verse.
        EXPECT_EQ(script.draws(), (Draws{{1, 1}, {1, 2}} + colours));
    }
    settings().UIOldTestament = false;
    {
        ScriptedRandom script{1, 1};
        play().doDrawObject(QString(), 300, 200);
        EXPECT_EQ(play().textTrace().shape->text(), u"John 11:35 “Jesus wept.”"_qs);
        // With the Old Testament off, the testament draw narrows to 1..1, leaving only John.
        EXPECT_EQ(script.draws(), (Draws{{1, 1}, {1, 1}} + colours));
    }
    EXPECT_EQ(listedMessages(), QStringList());
}

// Texts are drawn where their draws or the click put them, as near as keeps each one whole on
// the window, turned or not, at the size of their kind; one too large for the window anywhere is
// drawn at the largest size at which it fits, and then placed so.
TEST_F(DrawDatabaseTest, EveryTextLiesWhollyOnTheWindowWhereverItsPointFalls) {
    const QSize size = area();
    const int w = size.width();
    const int h = size.height();
    // The longest country name makes its city text wider than the window at 72 points.
    settings().UIDisplayCityNamesCountry = u"United States of America"_qs;
    settings().UIActualLetters = true;
    const auto verse = [](QPoint click) { play().drawDatabase(u"NT"_qs, click.x(), click.y()); };
    const auto longVerse = [](QPoint click) {
        play().drawDatabase(u"OT"_qs, click.x(), click.y());
    };
    const auto city = [](QPoint click) { play().drawDatabase(u"CN"_qs, click.x(), click.y()); };
    const auto letter = [](QPoint click) { play().DrawLetter(u"W"_qs, click.x(), click.y()); };
    const auto equation = [](QPoint click) {
        play().DrawEquation(QString(), click.x(), click.y(), u"÷"_qs);
    };
    const struct {
        const char* what;
        std::function<void(QPoint)> draw;
        int kindSize;
        bool rotate;
        QPoint click;
        std::vector<int> numbers;
        QPoint point;
        bool fits = true;
    } cases[] = {
        {"a verse at the lowest random point", verse, 36, false, {-1, -1}, {0, 0, 0}, {36, 36}},
        {"a verse at the highest random point",
         verse,
         36,
         false,
         {-1, -1},
         {0, 0, 0, w - 36, h - 36},
         {w - 36, h - 36}},
        {"a verse turned a quarter at the lowest random point",
         verse,
         36,
         true,
         {-1, -1},
         {0, 0, 0, 90},
         {36, 36}},
        {"a letter at the lowest random point", letter, 256, false, {-1, -1}, {0, 0, 0}, {64, 64}},
        {"a letter turned by 45 degrees at the highest random point",
         letter,
         256,
         true,
         {-1, -1},
         {45, 0, 0, 0, w - 64, h - 64},
         {w - 64, h - 64}},
        {"a letter clicked in the bottom right corner",
         letter,
         256,
         false,
         {w - 1, h - 1},
         {},
         {w - 1, h - 1 + 128}},
        {"an equation clicked in the top left corner",
         equation,
         72,
         false,
         {1, 1},
         {9, 7},
         {1, 37}},
        {"an equation turned a quarter at the highest random point",
         equation,
         72,
         true,
         {-1, -1},
         {9, 7, 270, 0, 0, 0, w - 36, h - 36},
         {w - 36, h - 36}},
        {"a city wider than the window", city, 72, false, {10, h - 10}, {}, {10, h - 10}, false},
        {"a city wider than the window, turned by 45 degrees",
         city,
         72,
         true,
         {w / 2, h / 2},
         {0, 0, 0, 45},
         {w / 2, h / 2},
         false},
        {"a verse of two lines wider than the window",
         longVerse,
         36,
         false,
         {-1, -1},
         {0, 0, 0, w - 36, 36},
         {w - 36, 36},
         false},
        {"a verse of two lines turned a quarter, higher than the window",
         longVerse,
         36,
         true,
         {-1, -1},
         {0, 0, 0, 90, w - 36, h - 36},
         {w - 36, h - 36},
         false},
    };
    // The window less the margin that every text keeps.
    const QRect inside(4, 4, w - 8, h - 8);
    const auto liesInside = [&inside](const framework::StringShape& shape) {
        const QRectF box = shape.box();
        const QPoint placed = play::keepInside(box, shape.rotation(), inside.center(), inside);
        return QRectF(inside).contains(QTransform::fromTranslate(placed.x(), placed.y())
                                           .rotate(shape.rotation())
                                           .mapRect(box));
    };
    // Each case starts from a wiped layer and runs with the rotate setting of its case.
    for (const auto& [what, draw, kindSize, rotate, click, numbers, point, fits] : cases) {
        SCOPED_TRACE(what);
        play().refresh(true);
        settings().UIRotateLetters = rotate;
        // The numbers are consumed in order. The check that none remain proves that the draws
        // match the case exactly.
        const ScriptedRandom script(numbers);
        draw(click);
        ASSERT_EQ(script.remaining(), 0U);
        const Bopplet::TextTrace& trace = play().textTrace();
        ASSERT_TRUE(trace.shape);
        // The reported point need not be the box corner. For example, a letter clicked at (w-1,
        // h-1) reports (w-1, h+127), yet its box must still lie inside.
        EXPECT_EQ(trace.point, point);
        // The traced box keeps the 4-pixel margin on every side.
        EXPECT_TRUE(QRectF(inside).contains(trace.box))
            << testing_support::describe(trace.box.toAlignedRect());
        // Not even an antialiased rim reaches the outermost pixels.
        const QRect inked = testing_support::inkedArea(layer().image());
        ASSERT_FALSE(inked.isEmpty());
        EXPECT_TRUE(QRect(3, 3, w - 6, h - 6).contains(inked)) << testing_support::describe(inked);
        const int drawnSize = static_cast<int>(trace.shape->textSize());
        if (fits) {
            EXPECT_EQ(drawnSize, kindSize);
            continue;
        }
        // Smaller, but no smaller than it must be.
        EXPECT_LT(drawnSize, kindSize);
        // A copy one point larger must not fit, even when placed at the centre. This proves the
        // drawn size is the largest that fits.
        framework::StringShape larger = *trace.shape;
        larger.setTextSize(drawnSize + 1);
        EXPECT_FALSE(liesInside(larger)) << drawnSize + 1;
    }
}
