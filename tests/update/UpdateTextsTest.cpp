/*
 * Checks the updater's user-visible texts. With no translation installed, each accessor must
 * return its exact English default. Each text must be looked up anew on every call under its
 * qualified name. Feed values shown inside sentences must lose characters that could break up or
 * reorder a sentence, and be cut to forty characters. A table pairs each accessor with its
 * qualified name and its expected English text, and a test translator answers every lookup with
 * the name it was asked for.
 */
#include "update/UpdateWindowTexts.h"
#include "update/UpdaterEngine.h"

#include "support/QtPrinting.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One row: lookUp calls the accessor each time it runs, qualifiedName is the key a translation is
// expected under, and englishUtf8 is the exact default text in UTF-8.
struct Text {
    std::function<QString()> lookUp;
    const char* qualifiedName;
    const char* englishUtf8;
};

const std::vector<Text>& everyText() {
    // A function-local static, built on the first call and shared by both table-driven tests.
    static const std::vector<Text> texts = {
        {[] { return UpdaterEngine::kNoInternetConnection(); },
         "UpdaterEngine.kNoInternetConnection", "No Internet connection available."},
        {[] { return UpdaterEngine::kYouhavethecurrentversion(); },
         "UpdaterEngine.kYouhavethecurrentversion", "You have the current version."},
        {[] { return UpdaterEngine::kFailedToFindUpdate(); }, "UpdaterEngine.kFailedToFindUpdate",
         "An error occurred in retrieving update information. Please try again later."},
        {[] { return UpdaterEngine::kLanguage(); }, "UpdaterEngine.kLanguage", "?"},
        {[] { return UpdateWindowTexts::kUpdateWindowTitle(); }, "UpdateWindow.kUpdateWindowTitle",
         "Software Update"},
        {[] { return UpdateWindowTexts::kNewUpdateAvailable(); },
         "UpdateWindow.kNewUpdateAvailable", "A new version of % is available!"},
        {[] { return UpdateWindowTexts::kXIsAvailable(); }, "UpdateWindow.kXIsAvailable",
         "%1 %2 is now available\xE2\x80\x94you have %3. Would you like to download it now?"},
        {[] { return UpdateWindowTexts::kReleaseNotesLabel(); }, "UpdateWindow.kReleaseNotesLabel",
         "Release notes:"},
        {[] { return UpdateWindowTexts::kSkipThisVersion(); }, "UpdateWindow.kSkipThisVersion",
         "Skip This Version"},
        {[] { return UpdateWindowTexts::kRemindMeLater(); }, "UpdateWindow.kRemindMeLater",
         "Remind Me Later"},
        {[] { return UpdateWindowTexts::kInstallUpdate(); }, "UpdateWindow.kInstallUpdate",
         "Install Update"},
        {[] { return UpdateWindowTexts::kCancel(); }, "UpdateWindow.kCancel", "Cancel"},
        {[] { return UpdateWindowTexts::kFailedToDownloadFile(); },
         "UpdateWindow.kFailedToDownloadFile",
         "Failed to download file. We got less bytes than we should."},
        {[] { return UpdateWindowTexts::kFailedToDownloadFile2(); },
         "UpdateWindow.kFailedToDownloadFile2",
         "Failed to download file. The file does not match the checksum."},
        {[] { return UpdateWindowTexts::kFailedToWriteUpdater(); },
         "UpdateWindow.kFailedToWriteUpdater",
         "Failed to write the updater to disc. No update was installed. "},
        {[] { return UpdateWindowTexts::kFailedToLaunchUpdater(); },
         "UpdateWindow.kFailedToLaunchUpdater", "Failed to launch the updater. Error %"},
        {[] { return UpdateWindowTexts::kNetworkError(); }, "UpdateWindow.kNetworkError",
         "Download failed with a network error: %"},
    };
    return texts;
}

// Translates every localisable text to its qualified name in brackets, and counts the lookups.
class NamingTranslator final : public QTranslator {
public:
    // Counts every call, whatever its context, so a test can tell how often Qt consulted it.
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        ++lookups;
        // An empty QString means this translator has no answer, so texts of other contexts keep
        // their defaults.
        if (QByteArray(context) != "Localizable")
            return {};
        // Wraps the source text in brackets, so "UpdateWindow.kCancel" comes back as
        // "[UpdateWindow.kCancel]".
        return u'[' + QString::fromUtf8(sourceText) + u']';
    }
    bool isEmpty() const override { return false; }
    // mutable because translate is const.
    mutable int lookups = 0;
};

} // namespace

TEST(UpdateTexts, WithoutATranslationEveryTextIsItsEnglishDefaultByteForByte) {
    // Compares UTF-8 bytes, so a lookalike character, such as a hyphen in place of the em dash,
    // fails.
    for (const Text& text : everyText())
        EXPECT_EQ(text.lookUp().toUtf8(), QByteArray(text.englishUtf8)) << text.qualifiedName;
    // 70 characters but 72 UTF-8 bytes: the em dash is one UTF-16 unit but three UTF-8 bytes,
    // which adds two.
    EXPECT_EQ(UpdateWindowTexts::kXIsAvailable().size(), 70);
    EXPECT_EQ(UpdateWindowTexts::kXIsAvailable().toUtf8().size(), 72);
    // The 62 characters include the trailing space after "installed.".
    EXPECT_EQ(UpdateWindowTexts::kFailedToWriteUpdater().size(), 62);
}

TEST(UpdateTexts, ATranslationIsLookedUpByTheQualifiedNameOnEveryUse) {
    NamingTranslator translator;
    // Once installed, the translator's answer takes the place of the English default, as the
    // expectations below require.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    for (const Text& text : everyText()) {
        const int before = translator.lookups;
        // The bracketed result shows that the accessor passes its qualified name as the source
        // text in the Localizable context.
        EXPECT_EQ(text.lookUp(), u'[' + QString::fromLatin1(text.qualifiedName) + u']');
        EXPECT_EQ(text.lookUp(), text.lookUp());
        // Three calls make three lookups, so no accessor keeps a translated text after its first
        // call.
        EXPECT_EQ(translator.lookups - before, 3) << text.qualifiedName;
    }
    // Removed so that tests running later see the English defaults again.
    QCoreApplication::removeTranslator(&translator);
}

TEST(UpdateTexts, AFeedValueLosesWhatWouldRewriteTheSentenceAndIsCutToItsBound) {
    // U+2026, the ellipsis appended when a value is cut.
    const QString ellipsis(QChar(0x2026));
    // One character outside the basic plane, taking two UTF-16 units.
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each case gives a raw feed value and the text shown for it, with every kept character in its
    // place. C0 and C1 controls, DEL, tab, line and paragraph separators and bidirectional
    // formatting characters such as U+202E and U+200E are removed, while the zero-width joiner
    // U+200D and combining marks stay. After removal, over 40 characters are cut to 40 plus an
    // ellipsis: 41 sevens give 40 sevens and the ellipsis. 100 newlines then 40 sevens give
    // exactly 40 sevens. 41 emoji give 40 and the ellipsis, each counting once.
    const struct {
        const char* name;
        QString value;
        QString shown;
    } cases[] = {
        {"a line of its own, as \"&#10;\" gives it",
         QStringLiteral("1.3\nWARNING: your computer is infected!"),
         QStringLiteral("1.3WARNING: your computer is infected!")},
        {"the sentence turned round", QStringLiteral("1.3\u202E0.2 ,sey"),
         QStringLiteral("1.30.2 ,sey")},
        {"every bidirectional formatting character",
         QStringLiteral("\u061C1\u200E.\u200F3\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"),
         QStringLiteral("1.3")},
        {"a tab", QStringLiteral("1.3\tbeta"), QStringLiteral("1.3beta")},
        {"other C0 controls, DEL and C1 controls",
         QStringLiteral("\r1\u0000.\u0085\u009B3\u007F\u001B[2J"), QStringLiteral("1.3[2J")},
        {"line and paragraph separators", QStringLiteral("1.3\u2028WARNING\u2029"),
         QStringLiteral("1.3WARNING")},
        {"a very long value", QString(300, u'x'), QString(40, u'x') + ellipsis},
        {"dropped characters do not count towards the bound",
         QString(100, u'\n') + QString(40, u'7'), QString(40, u'7')},
        {"one character past the bound", QString(41, u'7'), QString(40, u'7') + ellipsis},
        {"characters beyond the basic plane count once", smile.repeated(41),
         smile.repeated(40) + ellipsis},
        {"an ordinary version", QStringLiteral("1.2.0"), QStringLiteral("1.2.0")},
        {"a version in words", QStringLiteral("2.0 beta 3 (build 1234)"),
         QStringLiteral("2.0 beta 3 (build 1234)")},
        {"letters of other scripts, marks and joiners",
         QStringLiteral("Versi\u00F3n 2 \u2013 \u7248\u672C \u05D2\u05E8\u05E1\u05D4 e\u0301 "
                        "\u200D"),
         QStringLiteral("Versi\u00F3n 2 \u2013 \u7248\u672C \u05D2\u05E8\u05E1\u05D4 e\u0301 "
                        "\u200D")},
        {"the empty text", QString(), QString()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(UpdateWindowTexts::feedValue(test.value), test.shown) << test.name;
}
