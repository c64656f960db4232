#pragma once

#include "framework/ListBox.h"
#include "services/WinErrors.h"
#include "support/TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

// What the messages window received during a test, for the services' tests.
namespace testing_support {

// Forgets every message listed or pending so far.
inline void clearMessages() {
    if (!WinErrors::exists())
        return;
    WinErrors::instance().UIdoDisplayError.clear();
    WinErrors::instance().ErrorsListBox->deleteAllRows();
}

// The texts listed in the messages window, oldest first, once the pending ones are listed. A wait
// that ends before they are fails the test as such, not as a list that lacks them.
inline QStringList listedMessages() {
    if (!WinErrors::exists())
        return {};
    WinErrors& window = WinErrors::instance();
    EXPECT_TRUE(waitFor([&] { return window.UIdoDisplayError.isEmpty(); }))
        << "the messages window did not list its pending messages: "
        << window.UIdoDisplayError.join(u'|').toStdString();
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
