/*
 * Runs 200 texts from FuzzInput through every table and through one unknown name. Each text is
 * encoded, the result is decoded, and the raw text is decoded too. Failure reports go into a list
 * that must stay empty. Encoded output may hold no carriage return and no line ending in a blank.
 */
#include "framework/Guard.h"
#include "morse/MorseConverter.h"
#include "support/FuzzInput.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(MorseFuzz, EveryTableEndsOnAnyTextInBothDirections) {
    QStringList reports;
    framework::setFailureReporter(
        [&reports](const framework::RuntimeException& failure, const QString& location) {
            reports << location + QStringLiteral(": ") + failure.message();
            return true;
        });
    const QStringList alphabets = {"International", "American", "Greek", "Cyrillic", "Hebrew",
                                   "Arabic",        "Farsi",    "Wabun", "none"};
    testing_support::FuzzInput input(6);
    for (int round = 0; round < 200; ++round) {
        const QString text = input.text();
        for (const QString& alphabet : alphabets) {
            const QString encoded = common::getMorseCode(text, alphabet, true);
            ASSERT_FALSE(encoded.contains(u'\r'));
            for (const QString& line : encoded.split(u'\n'))
                ASSERT_FALSE(line.endsWith(u' '));
            ASSERT_FALSE(common::getMorseCode(encoded, alphabet, false).contains(u'\r'));
            common::getMorseCode(text, alphabet, false);
        }
    }
    // Reset before the list goes out of scope, because the reporter holds a reference to it.
    framework::setFailureReporter({});
    EXPECT_EQ(reports, QStringList());
}
