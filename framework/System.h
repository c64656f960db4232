#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>

#include <functional>

namespace framework {

// The date and time in the operating system's long formats for the user's settings.
QString longDate(const QDateTime& moment);
QString longTime(const QDateTime& moment);

// The current moment; tests may set a clock of their own.
QDateTime now();
void setClock(std::function<QDateTime()> clock);

// The system font one size smaller, for compact controls.
QFont smallSystemFont();

// Gives the framework's background tasks a turn. It deliberately processes nothing: handling
// user input here would re-enter the program in the middle of a long loop.
inline void yieldToBackgroundTasks() {}

} // namespace framework
