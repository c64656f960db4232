#pragma once

#include <QString>

namespace common {

// Breaks text into lines of at most width characters for drawing as one block. Words are cut
// only on a line without blanks; elsewhere a word longer than width stands alone on an overlong
// line. Every source line starts a new output line, so empty lines and line endings at the end
// of the text come back as they were. Only the platform line ending separates lines.
// A width below 1 gives the text back with its line endings normalised.
QString getWrappedLines(const QString& text, int width);

} // namespace common
