#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// What every fuzz target shares: the fuzzer's bytes read as the arguments of one call, and the
// check that turns a broken promise into a crash, which the fuzzer keeps as a finding.
namespace fuzzing {

// Reads the fuzzer's bytes from the front. The first byte chooses how texts are decoded (its
// lowest bit: UTF-8, or raw UTF-16 units, which reach lone surrogates that no UTF-8 can carry)
// and holds seven switches for the target. A text is a length byte and that many bytes; the rest
// of the input is the last text. Reading past the end gives zeros and empty texts, so that every
// input is a call.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size);

    bool switchOn(int index) const;

    std::uint8_t byte();
    // A number from low to high (a range of at most 256 values) out of one byte.
    int number(int low, int high);
    QByteArray bytes();
    QString text();
    QByteArray restBytes();
    QString restText();

private:
    QString decoded(const QByteArray& bytes) const;

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 1;
    std::uint8_t m_switches = 0;
    bool m_rawUtf16 = false;
};

// True when UTF-8 can carry the text, that is when it holds no lone surrogate.
bool isWellFormed(const QString& text);

// Prints the promise that was broken with the texts involved, and aborts.
[[noreturn]] void fail(std::string_view promise, std::initializer_list<QString> texts = {});

// Makes Qt's application object on the offscreen platform, kept until the process ends, with
// HOME, the XDG folders, the temporary folder and Qt's settings store in a new folder of its own,
// so that the code under test never touches the user's files; answers that folder's path. For
// targets whose code needs the application object, on their first input; later calls only answer
// the path.
QString startQtApplication();

inline void check(bool kept, std::string_view promise, std::initializer_list<QString> texts = {}) {
    if (!kept)
        fail(promise, texts);
}

// When every input is well formed, so is the output.
inline void checkWellFormed(std::initializer_list<QString> inputs, const QString& output,
                            std::string_view promise) {
    for (const QString& input : inputs)
        if (!isWellFormed(input))
            return;
    check(isWellFormed(output), promise, {output});
}

} // namespace fuzzing
