#pragma once

#include <QString>

// The update window's localisable texts, looked up as "UpdateWindow." + the name on every use.
// Only the update window shows them; placeholders come back unfilled for the caller to fill.
class UpdateWindowTexts final {
public:
    // Characters of a feed value that the window shows. A version of a real program is far
    // shorter; a value that the label cannot break keeps the offer's sentence within the two
    // lines that the window gives it.
    static constexpr qsizetype maximumFeedValueLength = 40;

    UpdateWindowTexts() = delete;

    // A value from the update feed, fit to fill a placeholder of these texts: without control
    // characters (those that character references such as "&#10;" give too), line and paragraph
    // separators and bidirectional formatting characters, so that it can neither start a line of
    // its own nor turn the sentence round, and cut to maximumFeedValueLength characters, with
    // "…" after a cut. The texts themselves never pass through it.
    static QString feedValue(const QString& value);

    static QString kUpdateWindowTitle(const QString& language = {});
    // "%": the application name.
    static QString kNewUpdateAvailable(const QString& language = {});
    // "%1": the application name, "%2": the offered version, "%3": the running version.
    static QString kXIsAvailable(const QString& language = {});
    static QString kReleaseNotesLabel(const QString& language = {});
    static QString kSkipThisVersion(const QString& language = {});
    static QString kRemindMeLater(const QString& language = {});
    static QString kInstallUpdate(const QString& language = {});
    static QString kCancel(const QString& language = {});
    static QString kFailedToDownloadFile(const QString& language = {});
    static QString kFailedToDownloadFile2(const QString& language = {});
    static QString kFailedToWriteUpdater(const QString& language = {});
    // "%": the error code of the failed launch.
    static QString kFailedToLaunchUpdater(const QString& language = {});
    // "%": the network error code.
    static QString kNetworkError(const QString& language = {});
};
