// The Morse converter, both ways, with every table: any text converts without failing, and a
// text written in a table's characters comes back from its code as the excess remover tidies it.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "morse/MorseConverter.h"
#include "morse/MorseTables.h"
#include "services/ExcessRemover.h"

#include <QStringList>

#include <set>
#include <string_view>

namespace text = framework::text;
using fuzzing::check;

namespace {

// The working markers of the converter, which a text to round-trip must not hold.
constexpr std::u32string_view markers = U"\u2039\u203A\u00AB\u00BB\u2022\u2014 ";

// The characters that decoding gives back: of every code the first row's, unless an earlier row
// already takes that character in another letter case.
QStringList characters(const morse::MorseTable& table) {
    std::set<std::string_view> codes;
    QStringList result;
    for (const morse::MorseRow& row : table.rows) {
        const QString character = text::character(row.character);
        const bool taken = !codes.insert(row.code).second ||
                           result.contains(character, Qt::CaseInsensitive) ||
                           markers.find(row.character) != std::u32string_view::npos;
        if (!taken)
            result << character;
    }
    return result;
}

QString textIn(const QStringList& alphabet, const QByteArray& choices) {
    QString result;
    for (const char choice : choices) {
        const auto index = static_cast<unsigned char>(choice);
        if (index % 8 == 0)
            result += u' ';
        else if (index % 8 == 1)
            result += u'\n';
        else
            result += alphabet.at(index % alphabet.size());
    }
    return result;
}

void checkRoundTrip(const morse::MorseTable& table, const QByteArray& choices) {
    const QString alphabet =
        QString::fromLatin1(table.name.data(), static_cast<qsizetype>(table.name.size()));
    const QString original = textIn(characters(table), choices);
    const QString encoded = common::getMorseCode(original, alphabet, true);
    const QString decoded = common::getMorseCode(encoded, alphabet, false);
    check(decoded == commonWE::getRemoveExcess(original, QStringLiteral(" ")),
          "a text in the table's characters comes back", {original, encoded, decoded});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const auto tables = morse::morseTables();
    const auto choice = static_cast<std::size_t>(input.number(0, 9));
    if (input.switchOn(0) && choice < tables.size()) {
        checkRoundTrip(tables[choice], input.restBytes());
        return 0;
    }
    const QString alphabet =
        choice < tables.size()
            ? QString::fromLatin1(tables[choice].name.data(),
                                  static_cast<qsizetype>(tables[choice].name.size()))
            : input.text();
    const QString value = input.restText();
    const QString encoded = common::getMorseCode(value, alphabet, true);
    fuzzing::checkWellFormed({value}, encoded, "encoding keeps a well-formed text well formed");
    check(!encoded.contains(u'\r'), "the code has the platform's line endings", {value, encoded});
    for (const QString& line : encoded.split(u'\n'))
        check(!line.endsWith(u' '), "no line of code ends with a blank", {value, encoded});
    const QString decoded = common::getMorseCode(value, alphabet, false);
    fuzzing::checkWellFormed({value}, decoded, "decoding keeps a well-formed text well formed");
    check(!decoded.contains(u'\r'), "the text has the platform's line endings", {value, decoded});
    return 0;
}
