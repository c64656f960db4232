#pragma once

#include "update/UpdaterEngine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QSettings>
#include <QString>
#include <QTimer>

// Update feeds and texts that the update tests share.
namespace update_test_feeds {

inline const QString failedText =
    QStringLiteral("An error occurred in retrieving update information. Please try again later.");
inline const QString currentText = QStringLiteral("You have the current version.");

// The part of an item that item() leaves out.
enum class Part { None, Enclosure, Title, PubDate };

// A complete item of version, or one without the part given.
inline QByteArray item(const QByteArray& version, Part missing = Part::None) {
    QByteArray text = "<item>";
    if (missing != Part::Title)
        text += "<title>Bopplet " + version + "</title>";
    if (missing != Part::PubDate)
        text += "<pubDate>Mon, 01 Jan 2024 10:00:00 +0000</pubDate>";
    if (missing != Part::Enclosure)
        text += "<enclosure sparkle:version=\"" + version +
                "\" urlWin32=\"https://downloads.example/Bopplet-" + version +
                ".exe\" lengthWin32=\"1000\" MD5Win32=\"\" type=\"application/octet-stream\"/>";
    return text + "</item>";
}

inline QByteArray feedOf(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/"
           "sparkle\">\n<channel>\n<title>Bopplet</title>\n" +
           items + "\n</channel>\n</rss>\n";
}

// A fresh installation, also when the tests share one process.
inline void clearUpdateStore() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope,
                    QCoreApplication::organizationName(), QCoreApplication::applicationName());
    store.clear();
    store.sync();
}

// Hands feed to the reader and runs the event loop until its outcome has come; false when it
// has not come within the deadline. The loop sleeps until an event comes, so that the outcome
// is taken as soon as it is posted.
[[nodiscard]] inline bool readWhole(const QByteArray& feed, int deadlineMs = 20000) {
    UpdaterEngine::GotXML(feed);
    const QDeadlineTimer deadline(deadlineMs);
    QTimer wake;
    wake.start(50);
    while (UpdaterEngine::isReadingFeed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !UpdaterEngine::isReadingFeed();
}

} // namespace update_test_feeds
