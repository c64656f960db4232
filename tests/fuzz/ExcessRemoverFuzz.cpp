// The excess remover collapses every run of the piece to one, trims it from the ends of every
// line, and normalises the line endings; with the blank as the piece, no other character goes.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/ExcessRemover.h"

#include <QStringList>

namespace text = framework::text;
using fuzzing::check;

namespace {

QString pieceFrom(fuzzing::InputReader& input) {
    if (input.switchOn(0))
        return input.text();
    return input.switchOn(1) ? text::endOfLine() : QStringLiteral(" ");
}

void checkEnds(const QString& value, const QString& what, const QString& tidied) {
    const auto startsOrEnds = [&what](const QString& line) {
        return line.startsWith(what, Qt::CaseInsensitive) ||
               line.endsWith(what, Qt::CaseInsensitive);
    };
    if (what == text::endOfLine()) {
        check(!startsOrEnds(tidied), "line ends are trimmed from the ends of the text",
              {value, tidied});
        return;
    }
    for (const QString& line : tidied.split(text::endOfLine()))
        check(!startsOrEnds(line), "the piece is trimmed from both ends of every line",
              {value, what, tidied});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QString what = pieceFrom(input);
    const QString value = input.restText();
    const QString tidied = commonWE::getRemoveExcess(value, what);

    fuzzing::checkWellFormed({value, what}, tidied, "tidying keeps well-formed texts well formed");
    check(!tidied.contains(u'\r'), "every line ending is the platform's", {value, what, tidied});
    if (what.isEmpty()) {
        check(tidied == text::normaliseLineEndings(value),
              "an empty piece only normalises the line endings", {value, tidied});
        return 0;
    }
    check(text::find(tidied, what + what) == 0, "no run of the piece is left",
          {value, what, tidied});
    // The ends are compared by UTF-16 units, so a piece that is half of a pair may be trimmed off
    // half of one; the promise is kept for well-formed texts.
    if (fuzzing::isWellFormed(value) && fuzzing::isWellFormed(what))
        checkEnds(value, what, tidied);
    if (what == QStringLiteral(" "))
        check(QString(tidied).remove(u' ') == text::normaliseLineEndings(value).remove(u' '),
              "only blanks go", {value, tidied});
    return 0;
}
