#include "play/LetterCycle.h"

namespace play {
namespace {

constexpr std::int32_t firstDigit = u'0';
constexpr std::int32_t lastDigit = u'9';
constexpr std::int32_t firstCapital = u'A';
constexpr std::int32_t lastCapital = u'Z';

} // namespace

QString takeCycleLetter(std::int32_t& position) {
    // Only a position outside the cycle is written back, so a valid one stays as it was.
    if (position < firstDigit || position > lastCapital)
        position = firstDigit;
    else if (position > lastDigit && position < firstCapital)
        position = firstCapital;
    const QString letter(QChar(static_cast<char16_t>(position)));
    ++position;
    return letter;
}

} // namespace play
