#include "services/SettingsScrambler.h"

#include "framework/Guard.h"
#include "framework/Random.h"
#include "framework/System.h"

namespace {

// The settings file is read back line by line, so no byte of a settings line may become a line
// end. The lines are printable ASCII (32 to 126), which this shift moves to 49 to 143; only the
// bytes 249 and 252 turn into a line feed or a carriage return, and neither occurs in UTF-8.
// Changing the value makes every existing settings file unreadable.
constexpr int shiftAmount = 17;
constexpr int byteValues = 256;

QByteArray shiftedAndReversed(const QByteArray& line, int shift) {
    QByteArray result(line.size(), '\0');
    for (qsizetype index = 0; index < line.size(); ++index) {
        const int value = static_cast<unsigned char>(line.at(index));
        result[line.size() - 1 - index] = static_cast<char>((value + shift) % byteValues);
        framework::yieldToBackgroundTasks();
    }
    return result;
}

} // namespace

namespace commonWE {

QByteArray getEncryptSimple(const QByteArray& line) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getEncryptSimple")),
        [&line] { return shiftedAndReversed(line, shiftAmount); });
}

QByteArray getDecryptSimple(const QByteArray& line) {
    return framework::guarded(
        framework::Location::method(QStringLiteral("commonWE"), QStringLiteral("getDecryptSimple")),
        [&line] { return shiftedAndReversed(line, byteValues - shiftAmount); });
}

} // namespace commonWE

namespace common {

QString getRandomJunk() {
    constexpr int longestLine = 255;
    // Codes from 33 to 255: above the blank, within Latin-1.
    constexpr int codeOffset = 32;
    constexpr int codeCount = 223;
    return framework::guarded(
        framework::Location::method(QStringLiteral("common"), QStringLiteral("getRandomJunk")), [] {
            const framework::Random random;
            const int length = random.InRange(1, longestLine);
            QString line;
            line.reserve(length);
            for (int index = 0; index < length; ++index) {
                line += QChar(codeOffset + random.InRange(1, codeCount));
                framework::yieldToBackgroundTasks();
            }
            return line;
        });
}

} // namespace common
