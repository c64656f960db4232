#pragma once

#include "framework/ListBox.h"
#include "services/WinErrors.h"
#include "support/TestEnvironment.h"

#include <QStringList>

// What the messages window received during a test, for the services' tests.
namespace testing_support {

// Forgets every message listed or pending so far.
inline void clearMessages() {
    if (!WinErrors::exists())
        return;
    WinErrors::instance().UIdoDisplayError.clear();
    WinErrors::instance().ErrorsListBox->deleteAllRows();
}

// The texts listed in the messages window, oldest first, once the pending ones are listed.
inline QStringList listedMessages() {
    if (!WinErrors::exists())
        return {};
    WinErrors& window = WinErrors::instance();
    waitFor([&] { return window.UIdoDisplayError.isEmpty(); });
    QStringList texts;
    for (int row = 0; row < window.ErrorsListBox->rowCount(); ++row)
        texts << window.ErrorsListBox->cell(row, 1);
    return texts;
}

// Whether text is the catch handler's message for a failure at location.
inline bool isUnexpectedError(const QString& text, const QString& location) {
    return text.startsWith(QStringLiteral("An unexpected error (")) &&
           text.endsWith(QStringLiteral(") has occurred in '") + location +
                         QStringLiteral("'. Please try again."));
}

} // namespace testing_support
