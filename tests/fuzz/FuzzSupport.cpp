/*
 * Implements the shared fuzz helpers. InputReader walks the fuzzer's bytes with a cursor that
 * starts just after the header byte, and every read moves it forward. isWellFormed and fail back
 * the checks. startQtApplication builds a Qt environment once, in a temporary home.
 * LLVMFuzzerInitialize routes every failure that the framework reports into fail, so that it
 * aborts as a finding.
 */
#include "FuzzSupport.h"

#include "framework/Guard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

InputReader::InputReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {
    // An empty input keeps UTF-8 decoding and leaves every switch off.
    if (size > 0) {
        // Bit 0 selects raw UTF-16, and bits 1 to 7 become switches 0 to 6. For example, a header
        // of 0x05 gives raw UTF-16 with switch 1 on.
        m_rawUtf16 = (data[0] & 1U) != 0;
        m_switches = static_cast<std::uint8_t>(data[0] >> 1U);
    }
}

// Only seven switches are stored, so an index of 7 or more always reads as off.
bool InputReader::switchOn(int index) const {
    return ((m_switches >> static_cast<unsigned>(index)) & 1U) != 0;
}

std::uint8_t InputReader::byte() {
    // Past the end this gives 0 and does not advance.
    return m_position < m_size ? m_data[m_position++] : 0;
}

int InputReader::number(int low, int high) {
    // For example, number(0, 2) with a byte of 7 gives 0 + 7 % 3 = 1. A range wider than 256
    // values never reaches its top.
    return low + byte() % (high - low + 1);
}

QByteArray InputReader::bytes() {
    const std::size_t wanted = byte();
    // The inner min matters for an empty input, where the cursor starts at 1 while the size is 0.
    // Without it the subtraction would wrap around.
    const std::size_t length = std::min(wanted, m_size - std::min(m_position, m_size));
    QByteArray result(reinterpret_cast<const char*>(m_data + m_position),
                      static_cast<qsizetype>(length));
    m_position += length;
    return result;
}

QString InputReader::text() {
    return decoded(bytes());
}

QByteArray InputReader::restBytes() {
    // This also covers an empty input, whose cursor already sits past the end.
    if (m_position >= m_size)
        return {};
    QByteArray result(reinterpret_cast<const char*>(m_data + m_position),
                      static_cast<qsizetype>(m_size - m_position));
    m_position = m_size;
    return result;
}

QString InputReader::restText() {
    return decoded(restBytes());
}

QString InputReader::decoded(const QByteArray& bytes) const {
    if (!m_rawUtf16)
        return QString::fromUtf8(bytes);
    QString result;
    // Units are read as little-endian byte pairs, and an odd last byte is dropped. For example,
    // bytes 0x3D 0xD8 give the lone unit D83D.
    for (qsizetype index = 0; index + 1 < bytes.size(); index += 2)
        result +=
            QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes.at(index)) |
                                        static_cast<unsigned char>(bytes.at(index + 1)) << 8U));
    return result;
}

bool isWellFormed(const QString& text) {
    for (qsizetype unit = 0; unit < text.size(); ++unit) {
        const QChar c = text.at(unit);
        // A high surrogate followed by a low one is a valid pair, and both units are consumed. Any
        // other surrogate is lone.
        if (c.isHighSurrogate() && unit + 1 < text.size() && text.at(unit + 1).isLowSurrogate())
            ++unit;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

namespace {

// Every UTF-16 unit in hexadecimal, so that blanks, line ends and lone surrogates all show.
std::string units(const QString& text) {
    std::string result;
    // " %04X" needs five characters and a terminator. Since a UTF-16 unit never exceeds FFFF,
    // eight bytes are enough.
    char unit[8];
    for (const QChar c : text) {
        std::snprintf(unit, sizeof unit, " %04X", c.unicode());
        result += unit;
    }
    return result;
}

} // namespace

QString startQtApplication() {
    // The static initialiser runs only on the first call; later calls return the cached path.
    static const QString homePath = [] {
        // Never deleted: the targets use them until the fuzzer ends the process.
        static const QTemporaryDir* const home = new QTemporaryDir();
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        // fail aborts, so nothing below runs without a usable home folder.
        if (!home->isValid())
            fail("a temporary home folder can be made");
        const QDir root(home->path());
        for (const char* folder : {"data", "config", "cache", "tmp", "runtime"})
            root.mkpath(QString::fromLatin1(folder));
        // Restricted to the owner, which Qt expects of the runtime folder.
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // These variables are set before the application object exists, so that Qt and the code
        // under test read the temporary folders.
        qputenv("HOME", home->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toLocal8Bit());
        qputenv("TMPDIR", root.filePath(QStringLiteral("tmp")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toLocal8Bit());
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope,
                               root.filePath(QStringLiteral("config")));
        // The offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // argc and argv are static because QApplication keeps references to them for its whole
        // lifetime.
        static const QApplication* const application = new QApplication(argc, argv);
        (void)application;
        return home->path();
    }();
    return homePath;
}

void fail(std::string_view promise, std::initializer_list<QString> texts) {
    // The "%.*s" form is used because a string_view need not end in a terminator.
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(promise.size()),
                 promise.data());
    int number = 0;
    for (const QString& text : texts)
        std::fprintf(stderr, "  text %d (%lld units):%s\n", ++number,
                     static_cast<long long>(text.size()), units(text).c_str());
    // Aborting makes the fuzzer keep the input as a crash.
    std::abort();
}

} // namespace fuzzing

// Called once before the first input. The functions under test report a failure instead of
// throwing it; a report is a finding.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // The reporter must return bool, but fail never returns, so no value is needed.
    framework::setFailureReporter(
        [](const framework::RuntimeException& failure, const QString& location) -> bool {
            fuzzing::fail("no failure is reported", {location, failure.message()});
        });
    return 0;
}
