#pragma once

#include <QString>

namespace commonWE {

// Tidies text around the piece what: every run of it collapses to one, it is trimmed from both
// ends of every line (from both ends of the text when it is the line ending), and when it is a
// single blank, the blank before closing punctuation, brackets and quotation marks and after
// opening ones goes. Line endings of every form become the platform's. An empty what gives the
// text with its line endings normalised.
QString getRemoveExcess(const QString& text, const QString& what);

} // namespace commonWE
