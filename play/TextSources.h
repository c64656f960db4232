#pragma once

#include <QString>

#include <optional>

namespace framework {
class Random;
}

// The sources of the text kinds: a reference database, the country list, the HTML tag list of
// the preferences window, or one character in Morse code.
namespace play {

class VersePicker;

struct PickedText {
    QString text;
    double textSize = 0;
    bool isMorse = false;
};

// The text of one object of kind: "OT", "NT", "PN", "CN", "SN", "CO", "FL", "AS", "HT", or
// "MorseCode:" followed by the typed key. The country, the HTML line and a Morse character for
// an empty or blank key each take one draw of random; a database row is the database's choice.
// Nothing when the database rejects the query, when the settings name a language that the
// preferences window does not offer, or for an unknown kind: then nothing is drawn. A query
// without a row gives the empty text. Throws NilObjectException, naming the file, when the
// kind's database did not open at start-up.
std::optional<PickedText> pickText(const QString& kind, const framework::Random& random,
                                   VersePicker& verses);

// What is said for the drawn (wrapped) text: lower case, and a Morse code's dots and dashes as
// the words " dot " and " dash ".
QString spokenText(const QString& wrapped, bool isMorse);

} // namespace play
