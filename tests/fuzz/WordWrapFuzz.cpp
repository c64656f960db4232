// Word wrap only adds line breaks and drops blanks at them: no other character is lost, every
// source line starts an output line, and only a line without blanks is longer than the width.
#include "FuzzSupport.h"
#include "framework/Text.h"
#include "services/WordWrap.h"

#include <QStringList>

namespace text = framework::text;
using fuzzing::check;

namespace {

QString withoutBlanksAndLineFeeds(QString value) {
    return value.remove(u' ').remove(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const int width = input.switchOn(0) ? input.number(-2, 253) : input.number(1, 16);
    const QString value = input.restText();
    const QString wrapped = common::getWrappedLines(value, width);

    fuzzing::checkWellFormed({value}, wrapped, "wrapping keeps a well-formed text well formed");
    if (width < 1) {
        check(wrapped == text::normaliseLineEndings(value),
              "a width below one gives the text with its line endings normalised",
              {value, wrapped});
        return 0;
    }
    check(withoutBlanksAndLineFeeds(wrapped) == withoutBlanksAndLineFeeds(value),
          "no character but a blank is lost", {value, wrapped});
    check(wrapped.count(u'\n') >= value.count(u'\n'), "every source line starts an output line",
          {value, wrapped});
    for (const QString& line : wrapped.split(u'\n'))
        check(text::length(line) <= width || !line.contains(u' '),
              "only a line without blanks is longer than the width", {value, wrapped, line});
    return 0;
}
