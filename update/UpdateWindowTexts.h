#pragma once

#include <QString>

// The update window's localisable texts, looked up as "UpdateWindow." + the name on every use.
// Only the update window shows them; placeholders come back unfilled for the caller to fill.
class UpdateWindowTexts final {
public:
    UpdateWindowTexts() = delete;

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
