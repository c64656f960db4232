/*
 * Looks up the update window's texts, each under "UpdateWindow." and its own name, with an English
 * default for the localisation lookup. It also fits values from the update feed for their
 * placeholders: feedValue walks a value code point by code point, drops what isShownInAText
 * refuses, and stops at maximumFeedValueLength shown characters.
 */
#include "update/UpdateWindowTexts.h"

#include "framework/Localization.h"
#include "framework/Text.h"

#include <string>

namespace {

// The Arabic letter mark, the left-to-right and right-to-left marks, the embeddings and overrides
// U+202A to U+202E, and the isolates U+2066 to U+2069.
bool isBidirectionalFormatting(char32_t character) {
    return character == 0x061C || character == 0x200E || character == 0x200F ||
           (character >= 0x202A && character <= 0x202E) ||
           (character >= 0x2066 && character <= 0x2069);
}

bool isShownInAText(char32_t character) {
    // Tested apart because these characters are of the Format category, which the switch below
    // lets through.
    if (isBidirectionalFormatting(character))
        return false;
    switch (QChar::category(character)) {
    case QChar::Other_Control: // C0, DEL and C1
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    // Every other category passes, other format characters and unassigned code points included.
    default:
        return true;
    }
}

// Decodes the default as UTF-8, which the em dash in the default of kXIsAvailable needs.
QString text(const char* name, const char* englishDefault, const QString& language) {
    return framework::localizedString(QStringLiteral("UpdateWindow.") + QString::fromLatin1(name),
                                      QString::fromUtf8(englishDefault), language);
}

} // namespace

QString UpdateWindowTexts::feedValue(const QString& value) {
    // Counts shown characters only: dropped ones take no room under the limit.
    std::u32string shown;
    for (const char32_t character : framework::text::codePoints(value)) {
        if (!isShownInAText(character))
            continue;
        // Tested only when one more shown character comes, so a value of exactly 40 shown
        // characters keeps them all without "…", while one of 45 gives its first 40 and "…".
        if (qsizetype(shown.size()) == maximumFeedValueLength)
            return framework::text::fromCodePoints(shown) + QChar(0x2026);
        shown += character;
    }
    return framework::text::fromCodePoints(shown);
}

QString UpdateWindowTexts::kUpdateWindowTitle(const QString& language) {
    return text("kUpdateWindowTitle", "Software Update", language);
}

QString UpdateWindowTexts::kNewUpdateAvailable(const QString& language) {
    return text("kNewUpdateAvailable", "A new version of % is available!", language);
}

QString UpdateWindowTexts::kXIsAvailable(const QString& language) {
    return text("kXIsAvailable",
                "%1 %2 is now available\u2014you have %3. Would you like to download it now?",
                language);
}

QString UpdateWindowTexts::kReleaseNotesLabel(const QString& language) {
    return text("kReleaseNotesLabel", "Release notes:", language);
}

QString UpdateWindowTexts::kSkipThisVersion(const QString& language) {
    return text("kSkipThisVersion", "Skip This Version", language);
}

QString UpdateWindowTexts::kRemindMeLater(const QString& language) {
    return text("kRemindMeLater", "Remind Me Later", language);
}

QString UpdateWindowTexts::kInstallUpdate(const QString& language) {
    return text("kInstallUpdate", "Install Update", language);
}

QString UpdateWindowTexts::kCancel(const QString& language) {
    return text("kCancel", "Cancel", language);
}

QString UpdateWindowTexts::kFailedToDownloadFile(const QString& language) {
    return text("kFailedToDownloadFile",
                "Failed to download file. We got less bytes than we should.", language);
}

QString UpdateWindowTexts::kFailedToDownloadFile2(const QString& language) {
    return text("kFailedToDownloadFile2",
                "Failed to download file. The file does not match the checksum.", language);
}

QString UpdateWindowTexts::kFailedToWriteUpdater(const QString& language) {
    return text("kFailedToWriteUpdater",
                "Failed to write the updater to disc. No update was installed. ", language);
}

QString UpdateWindowTexts::kFailedToLaunchUpdater(const QString& language) {
    return text("kFailedToLaunchUpdater", "Failed to launch the updater. Error %", language);
}

QString UpdateWindowTexts::kNetworkError(const QString& language) {
    return text("kNetworkError", "Download failed with a network error: %", language);
}
