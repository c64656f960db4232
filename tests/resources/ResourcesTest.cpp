#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"
#include "services/Catalogue.h"
#include "support/CatalogueItems.h"

#include <QDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <vector>

// These tests read what the build put into the application folder's Resources.

namespace {

const QDir resources(QStringLiteral(BOPPLET_RESOURCES_DIR));

class ShippedSoundsAndPictures : public ::testing::Test {
protected:
    void SetUp() override {
        framework::SpecialFolder::setExecutablePath(
            resources.filePath(QStringLiteral("../bin/Bopplet")));
    }
    void TearDown() override {
        catalogue::release();
        framework::SpecialFolder::setExecutablePath({});
    }
};

struct Query {
    const char* database;
    QString sql;
    QVariantList parameters;
    QStringList fields;
};

const QStringList countries = {QStringLiteral("England"), QStringLiteral("Northern Ireland"),
                               QStringLiteral("Scotland"),
                               QStringLiteral("United States of America"), QStringLiteral("Wales")};
const QStringList languages = {
    QStringLiteral("Danish"),     QStringLiteral("Dutch"),    QStringLiteral("English"),
    QStringLiteral("Finnish"),    QStringLiteral("French"),   QStringLiteral("German"),
    QStringLiteral("Hungarian"),  QStringLiteral("Italian"),  QStringLiteral("Norwegian"),
    QStringLiteral("Portuguese"), QStringLiteral("Romanian"), QStringLiteral("Russian"),
    QStringLiteral("Spanish"),    QStringLiteral("Swedish")};

// Every query the play window sends, with every value the preferences can give it.
std::vector<Query> playWindowQueries() {
    std::vector<Query> queries;
    for (const char* testament : {"OT%", "NT%"})
        queries.push_back({"Bible.data",
                           QStringLiteral("SELECT BookName, Chapter, VerseNumber, Verse  FROM "
                                          "VLSTable WHERE BookNumber LIKE ? ORDER BY RANDOM() "
                                          "LIMIT 1"),
                           {QString::fromLatin1(testament)},
                           {"BookName", "Chapter", "VerseNumber", "Verse"}});
    queries.push_back({"Census.data",
                       QStringLiteral("SELECT Name FROM VLSTable ORDER BY RANDOM() LIMIT 1"),
                       {},
                       {"Name"}});
    for (const QString& country : countries) {
        for (const char* column : {"City", "State"})
            queries.push_back(
                {"Postcodes.data",
                 QStringLiteral("SELECT %1 FROM VLSTable WHERE Country = ? GROUP BY %1 ORDER BY "
                                "RANDOM() LIMIT 1")
                     .arg(QLatin1String(column)),
                 {country},
                 {QString::fromLatin1(column)}});
    }
    for (const QString& language : languages)
        queries.push_back({"Dictionary.data",
                           QStringLiteral("SELECT DictWord FROM Dictionary WHERE Language%1 = 1 "
                                          "ORDER BY RANDOM() LIMIT 1")
                               .arg(language),
                           {},
                           {"DictWord"}});
    queries.push_back({"HTMLcodes.data",
                       QStringLiteral("SELECT Symbol, Description FROM VLSTable WHERE Symbol <> "
                                      "'' AND Description <> '' ORDER BY RANDOM() LIMIT 1"),
                       {},
                       {"Symbol", "Description"}});
    return queries;
}

} // namespace

TEST_F(ShippedSoundsAndPictures, EveryItemLoadsFromTheResourcesFolder) {
    for (const auto& [sound, file] : testing_support::allSounds)
        EXPECT_FALSE(sound().isNil()) << file;
    for (const auto& [picture, file] : testing_support::allPictures) {
        const framework::SharedHandle<framework::Picture> loaded = picture();
        ASSERT_FALSE(loaded.isNil()) << file;
        EXPECT_TRUE(loaded->hasAlphaChannel()) << file;
        EXPECT_GT(loaded->width(), 0) << file;
    }
}

TEST(ShippedDatabases, EveryQueryOfThePlayWindowReturnsARowWithItsFieldsFilled) {
    for (const Query& query : playWindowQueries()) {
        SCOPED_TRACE(query.sql.toStdString() + " " +
                     (query.parameters.isEmpty() ? std::string()
                                                 : query.parameters[0].toString().toStdString()));
        framework::SQLiteDatabase database(
            framework::FolderItem(resources.filePath(QString::fromLatin1(query.database))));
        ASSERT_TRUE(database.connect()) << database.errorMessage().toStdString();
        const framework::Handle<framework::RecordSet> rows =
            database.sqlSelect(query.sql, query.parameters);
        ASSERT_FALSE(database.error()) << database.errorMessage().toStdString();
        ASSERT_FALSE(rows->eof());
        for (const QString& field : query.fields)
            EXPECT_FALSE(rows->field(field).isEmpty()) << field.toStdString();
    }
}
