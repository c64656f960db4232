#include "play/TextSources.h"

#include "framework/Exceptions.h"
#include "framework/Random.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Text.h"
#include "morse/MorseConverter.h"
#include "play/VersePicker.h"
#include "services/Countries.h"
#include "services/Session.h"
#include "settings/WinPreferences.h"

#include <QStringList>
#include <QVariantList>

#include <array>

namespace play {
namespace {

using framework::Handle;
using framework::RecordSet;
using framework::SQLiteDatabase;

constexpr double textSize = 72;
constexpr double verseTextSize = textSize / 2;
constexpr QStringView morsePrefix = u"MorseCode:";

// The 26 small letters, then every character of the International Morse table in its order
// but the straight double quotation mark: each one converts.
constexpr QStringView morseAlphabet =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?'\u2018\u2019`!/\\|([{<)]}>"
    u"&:;=+-\u2013~_\u201C\u201D$@\u00E4\u00E6\u0105\u00E0\u00E5\u00E7\u0109\u0107\u0161\u00F0"
    u"\u015B\u0125\u00E8\u0142\u00E9\u0111\u0119\u011D\u0135\u017A\u00F1\u0144\u00F6\u00F8\u00F3"
    u"\u015D\u00FE\u00FC\u016D\u017C";

// The languages of the preferences window's dictionary pop-up: each names a column of the
// dictionary. A settings file may hold any text there, and only these reach the SQL.
constexpr std::array<QStringView, 14> languages = {
    u"Danish",  u"Dutch",     u"English",    u"Finnish",  u"French",  u"German",  u"Hungarian",
    u"Italian", u"Norwegian", u"Portuguese", u"Romanian", u"Russian", u"Spanish", u"Swedish"};

struct DatabaseKind {
    QStringView kind;
    Handle<SQLiteDatabase>* database;
    QStringView fileName;
};

constexpr std::array databaseKinds = {
    DatabaseKind{u"OT", &Session::myBibleDB, u"Bible.data"},
    DatabaseKind{u"NT", &Session::myBibleDB, u"Bible.data"},
    DatabaseKind{u"PN", &Session::myCensus, u"Census.data"},
    DatabaseKind{u"CN", &Session::myPostcodesDB, u"Postcodes.data"},
    DatabaseKind{u"SN", &Session::myPostcodesDB, u"Postcodes.data"},
    DatabaseKind{u"FL", &Session::myDictionary, u"Dictionary.data"},
    DatabaseKind{u"AS", &Session::myHTMLcodesDB, u"HTMLcodes.data"},
};

bool isKind(QStringView kind, QStringView code) {
    return kind.compare(code, Qt::CaseInsensitive) == 0;
}

bool isVerse(QStringView kind) {
    return isKind(kind, u"OT") || isKind(kind, u"NT");
}

const WinPreferences& settingsNow() {
    return WinPreferences::instance();
}

// The pop-up's own spelling of language; empty when the pop-up offers no such language.
QString offeredLanguage(const QString& language) {
    for (const QStringView offered : languages) {
        if (language.compare(offered, Qt::CaseInsensitive) == 0)
            return offered.toString();
    }
    return {};
}

// The row for kind, or nil when the database rejects the query. The countries are bound as
// parameters and the language is one of the offered ones, so no setting changes the SQL.
Handle<RecordSet> queryRow(QStringView kind, SQLiteDatabase& database, VersePicker& verses) {
    if (isVerse(kind))
        return verses.pick(database, isKind(kind, u"OT") ? Testament::Old : Testament::New);
    if (isKind(kind, u"PN"))
        return database.sqlSelect(
            QStringLiteral("SELECT Name FROM VLSTable ORDER BY RANDOM() LIMIT 1"));
    if (isKind(kind, u"CN"))
        return database.sqlSelect(QStringLiteral("SELECT City FROM VLSTable WHERE Country = ? "
                                                 "GROUP BY City ORDER BY RANDOM() LIMIT 1"),
                                  {settingsNow().UIDisplayCityNamesCountry});
    if (isKind(kind, u"SN"))
        return database.sqlSelect(QStringLiteral("SELECT State FROM VLSTable WHERE Country = ? "
                                                 "GROUP BY State ORDER BY RANDOM() LIMIT 1"),
                                  {settingsNow().UIDisplayStateNamesCountry});
    if (isKind(kind, u"FL")) {
        const QString language = offeredLanguage(settingsNow().UIForeignLanguageWordsDictionary);
        // As if the database had rejected the query: nothing is drawn and nothing reported.
        if (language.isEmpty())
            return nullptr;
        return database.sqlSelect(QStringLiteral("SELECT DictWord FROM Dictionary WHERE Language") +
                                  language + QStringLiteral(" = 1 ORDER BY RANDOM() LIMIT 1"));
    }
    return database.sqlSelect(QStringLiteral("SELECT Symbol, Description FROM VLSTable WHERE "
                                             "Symbol <> '' AND Description <> '' ORDER BY "
                                             "RANDOM() LIMIT 1"));
}

QString textOfRow(QStringView kind, const RecordSet& row) {
    const auto field = [&row](const char* name) { return row.field(QString::fromLatin1(name)); };
    if (isVerse(kind))
        return field("BookName") + u' ' + field("Chapter") + u':' + field("VerseNumber") +
               QStringLiteral(" \u201C") + field("Verse") + QStringLiteral("\u201D");
    if (isKind(kind, u"PN"))
        return field("Name");
    if (isKind(kind, u"CN"))
        return field("City");
    if (isKind(kind, u"SN"))
        return field("State");
    if (isKind(kind, u"FL"))
        return field("DictWord");
    return field("Symbol") + QStringLiteral(" (") + field("Description") + u')';
}

std::optional<PickedText> databaseText(const DatabaseKind& source, VersePicker& verses) {
    // Start-up has reported the file already; every object of the kind reports it again.
    if (source.database->isNil())
        throw framework::NilObjectException(
            QStringLiteral("the database \"%1\" is not open").arg(source.fileName));
    const Handle<RecordSet> rows = queryRow(source.kind, **source.database, verses);
    if (rows.isNil())
        return std::nullopt;
    // A verse is drawn at half the size, but only a verse that was found.
    PickedText picked{QString(), textSize, false};
    if (!rows->eof()) {
        picked.text = textOfRow(source.kind, *rows);
        if (isVerse(source.kind))
            picked.textSize = verseTextSize;
    }
    return picked;
}

// One field of list, each with the same chance: one draw. No field gives the empty text.
QString pickField(const QStringList& list, const framework::Random& random) {
    const int position = random.InRange(1, static_cast<int>(list.size()));
    return position <= list.size() ? list.at(position - 1) : QString();
}

// Every country name once as listed: the separator entry goes, and so does the empty field
// before the first name, which would draw nothing and only silence the speech.
QStringList countryNames() {
    const QString separator(u'\t');
    const QString list = framework::text::replaceAll(commonWE::getAllCountries(separator),
                                                     QStringLiteral("-\t"), QString());
    QStringList names = framework::text::fields(list, separator);
    names.removeAll(QString());
    return names;
}

PickedText morseText(QStringView typed, const framework::Random& random) {
    QString character = typed.toString();
    if (character.isEmpty() || character == QStringLiteral(" ")) {
        const QString alphabet = morseAlphabet.toString();
        const int position = random.InRange(1, static_cast<int>(framework::text::length(alphabet)));
        character = framework::text::mid(alphabet, position, 1);
    }
    return {common::getMorseCode(character, QStringLiteral("International"), true) +
                QStringLiteral(" (") + character + u')',
            textSize, true};
}

} // namespace

std::optional<PickedText> pickText(const QString& kind, const framework::Random& random,
                                   VersePicker& verses) {
    for (const DatabaseKind& source : databaseKinds) {
        if (isKind(kind, source.kind))
            return databaseText(source, verses);
    }
    if (isKind(kind, u"CO"))
        return PickedText{pickField(countryNames(), random), textSize, false};
    if (isKind(kind, u"HT"))
        return PickedText{pickField(framework::text::fields(settingsNow().UIAddHTMLScript,
                                                            framework::text::endOfLine()),
                                    random),
                          textSize, false};
    if (kind.startsWith(morsePrefix, Qt::CaseInsensitive))
        return morseText(QStringView(kind).mid(morsePrefix.size()), random);
    return std::nullopt;
}

QString spokenText(const QString& wrapped, bool isMorse) {
    QString spoken = wrapped;
    if (isMorse) {
        spoken =
            framework::text::replaceAll(spoken, QStringLiteral("\u2022"), QStringLiteral(" dot "));
        spoken =
            framework::text::replaceAll(spoken, QStringLiteral("\u2014"), QStringLiteral(" dash "));
    }
    return spoken.toLower();
}

} // namespace play
