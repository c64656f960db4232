/*
 * Checks that describeWriteFailure turns each errno value into a sentence: several numbers share
 * one wording, an unlisted number such as EXDEV gets the system's message, and a negative one gets
 * a sentence naming the number.
 */
#include "framework/WriteFailure.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(WriteFailure, NamesTheReasonInPlainWords) {
    const struct {
        int errorNumber;
        const char* text;
    } cases[] = {
        {ENOSPC, "there is no space left on the disc"},
        {EDQUOT, "there is no space left on the disc"},
        {EACCES, "the folder may not be written"},
        {EPERM, "the folder may not be written"},
        {EROFS, "the folder may not be written"},
        {EFBIG, "the file would be larger than the system allows"},
        {EIO, "the disc could not be written"},
        {EWOULDBLOCK, "another save of the file is under way"},
        {ELOOP, "it leads through too many symbolic links"},
        // Any other reason in the system's own words, never the name of a call or a number alone.
        {EXDEV, "invalid cross-device link"},
        {-1, "the system gave the error number -1"},
    };
    // Each case's number is streamed into the failure message, so a mismatch shows which errno
    // gave the wrong text.
    for (const auto& [errorNumber, text] : cases)
        EXPECT_EQ(framework::describeWriteFailure(errorNumber), QString::fromUtf8(text))
            << errorNumber;
}
