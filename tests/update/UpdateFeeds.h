#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QSettings>
#include <QString>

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

} // namespace update_test_feeds
