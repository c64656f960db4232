// The scrambler works on bytes: unscrambling gives any bytes back, both ways round, and a line
// of printable ASCII never becomes one that holds a line end.
#include "FuzzSupport.h"
#include "services/SettingsScrambler.h"

#include <algorithm>

using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::InputReader input(data, size);
    const QByteArray line = input.restBytes();
    const QByteArray scrambled = commonWE::getEncryptSimple(line);
    check(scrambled.size() == line.size(), "scrambling keeps the length");
    check(commonWE::getDecryptSimple(scrambled) == line, "unscrambling gives the bytes back");
    check(commonWE::getEncryptSimple(commonWE::getDecryptSimple(line)) == line,
          "scrambling undoes unscrambling");
    const bool printable =
        std::all_of(line.begin(), line.end(), [](char c) { return c >= 32 && c <= 126; });
    if (printable)
        check(!scrambled.contains('\n') && !scrambled.contains('\r'),
              "a printable line scrambles to one line", {QString::fromLatin1(line)});
    return 0;
}
