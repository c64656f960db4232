/*
 * Checks that the feed address is the update server's address, which has no trailing slash, plus
 * /Updates/, the application name with every space removed, and /appcast.xml.
 */
#include "update/FeedAddress.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

TEST(FeedAddress, IsTheApplicationsFeedOnTheUpdateServer) {
    const QString server = update::updateServerAddress();
    EXPECT_FALSE(server.endsWith(u'/'));
    EXPECT_EQ(update::feedAddress(QStringLiteral("Bopplet")),
              server + QStringLiteral("/Updates/Bopplet/appcast.xml"));
    EXPECT_EQ(update::feedAddress(QStringLiteral(" Bopplet X ")),
              server + QStringLiteral("/Updates/BoppletX/appcast.xml"));
}
