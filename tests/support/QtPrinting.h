#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show texts readably in failure messages instead of as lists of bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
