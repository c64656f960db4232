/*
 * Formats moments in the system locale's long formats, reads the current moment through a
 * replaceable clock that defaults to the system time, and shrinks the application font.
 */
#include "framework/System.h"

#include "framework/Replaceable.h"

#include <QApplication>
#include <QLocale>

namespace framework {
namespace {

QDateTime systemNow() {
    return QDateTime::currentDateTime();
}

Replaceable<QDateTime()>& clock() {
    static Replaceable<QDateTime()> s_clock(&systemNow);
    return s_clock;
}

} // namespace

QString longDate(const QDateTime& moment) {
    return QLocale::system().toString(moment.date(), QLocale::LongFormat);
}

QString longTime(const QDateTime& moment) {
    return QLocale::system().toString(moment.time(), QLocale::LongFormat);
}

QDateTime now() {
    return clock()();
}

void setClock(std::function<QDateTime()> newClock) {
    clock().replace(std::move(newClock));
}

QFont smallSystemFont() {
    QFont font = QApplication::font();
    // A font sized in pixels reports no positive point size and is returned unchanged; otherwise
    // 10 pt becomes 8.5 pt.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

} // namespace framework
