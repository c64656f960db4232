/*
 * Checks what the build placed in Resources against the sound and picture catalogue, the
 * repository's resources folder and the CREDITS file, and runs every query the play window can
 * send against the shipped databases. The helpers gather file names into sorted std::string sets
 * so that whole collections compare with one equality. playWindowQueries expands each testament,
 * country, column and language into a separate Query, giving 31 queries that each must return a
 * row whose listed fields are not empty. The sound and picture fixture points the special folder
 * at an executable beside Resources and releases the catalogue afterwards.
 */
#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "framework/RecordSet.h"
#include "framework/SQLiteDatabase.h"
#include "framework/Sound.h"
#include "framework/SpecialFolder.h"
#include "services/Catalogue.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QRegularExpression>
#include <QVariantList>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// These tests read what the build put into the application folder's Resources.

namespace {

// Both folders come from paths fixed at compile time.
const QDir resources(QStringLiteral(BOPPLET_RESOURCES_DIR));
const QDir repositoryResources(QStringLiteral(BOPPLET_TEST_SOURCE_DIR "/../resources"));

using Names = std::set<std::string>;

// Takes plain files only, hidden ones included, so a stray hidden file breaks the equality checks
// while subfolders are ignored.
Names filesIn(const QDir& folder) {
    Names names;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        names.insert(name.toStdString());
    return names;
}

Names catalogueFiles() {
    Names names;
    for (const catalogue::SoundItem& sound : catalogue::allSounds)
        names.insert(sound.fileName().toStdString());
    for (const catalogue::PictureItem& picture : catalogue::allPictures)
        names.insert(picture.fileName().toStdString());
    return names;
}

// The files that CREDITS gives a row: the names that open a line, one or several separated by
// commas ("Census.data, Postcodes.data, ...").
Names creditedFiles() {
    // A missing CREDITS file yields no names, and the comparison against Resources then fails.
    const QString credits = QString::fromUtf8(
        testing_support::readBytes(repositoryResources.filePath(QStringLiteral("CREDITS"))));
    // A row must start at the beginning of a line with one or more comma-separated name.ext
    // tokens, followed by whitespace or by an optional comma at the line's end. For example,
    // "Census.data, Postcodes.data text" captures both names, while "See Bible.data" matches
    // nothing because it does not start with a name. Names holding characters outside \w, such as
    // a hyphen, are not captured.
    const QRegularExpression row(QStringLiteral(R"(^(\w+\.\w+(?:, \w+\.\w+)*)(?:\s|,?$))"),
                                 QRegularExpression::MultilineOption);
    Names names;
    for (const QRegularExpressionMatch& match : row.globalMatch(credits)) {
        for (const QString& name : match.captured(1).split(QStringLiteral(", ")))
            names.insert(name.toStdString());
    }
    return names;
}

class ShippedSoundsAndPictures : public ::testing::Test {
protected:
    // The executable is placed at ../bin/Bopplet relative to Resources, so folders worked out from
    // the executable lead to the build's Resources.
    void SetUp() override {
        framework::SpecialFolder::setExecutablePath(
            resources.filePath(QStringLiteral("../bin/Bopplet")));
    }
    void TearDown() override {
        // Dropping the cached sounds and pictures makes the next test load them again.
        catalogue::release();
        framework::SpecialFolder::setExecutablePath({});
    }
};

// A database file name in Resources, the SQL with its bound parameters, and the fields that must
// be non-empty in the first row.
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
    // A verse: the row ids of each testament, read once, then one verse by its id; the
    // database's own random order only where the ids cannot be read.
    for (const char* testament : {"OT", "NT"}) {
        // For "OT" this gives BookNumber LIKE 'OT%'.
        const QString condition = QStringLiteral("BookNumber LIKE '%1%'").arg(testament);
        queries.push_back({"Bible.data",
                           QStringLiteral("SELECT rowid AS id FROM VLSTable WHERE ") + condition,
                           {},
                           {"id"}});
        queries.push_back({"Bible.data",
                           QStringLiteral("SELECT BookName, Chapter, VerseNumber, Verse  FROM "
                                          "VLSTable WHERE ") +
                               condition + QStringLiteral(" ORDER BY RANDOM() LIMIT 1"),
                           {},
                           {"BookName", "Chapter", "VerseNumber", "Verse"}});
    }
    // Binds rowid 1, so the shipped Bible must keep a row with that id.
    queries.push_back({"Bible.data",
                       QStringLiteral("SELECT BookName, Chapter, VerseNumber, Verse FROM VLSTable "
                                      "WHERE rowid = ?"),
                       {1},
                       {"BookName", "Chapter", "VerseNumber", "Verse"}});
    queries.push_back({"Census.data",
                       QStringLiteral("SELECT Name FROM VLSTable ORDER BY RANDOM() LIMIT 1"),
                       {},
                       {"Name"}});
    // Five countries times two columns give ten queries.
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
    // Each language names its own column, such as LanguageEnglish, so a missing column shows up as
    // a query error.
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
    for (const catalogue::SoundItem& sound : catalogue::allSounds)
        EXPECT_FALSE(sound().isNil()) << sound.name();
    for (const catalogue::PictureItem& picture : catalogue::allPictures) {
        const framework::SharedHandle<framework::Picture> loaded = picture();
        ASSERT_FALSE(loaded.isNil()) << picture.name();
        // Every shipped picture must carry an alpha channel.
        EXPECT_TRUE(loaded->hasAlphaChannel()) << picture.name();
        EXPECT_GT(loaded->width(), 0) << picture.name();
    }
}

TEST(ShippedContent, IsTheCatalogueWithTheDatabasesAndTheCatalogueHoldsEveryFileOfTheRepository) {
    Names expected = catalogueFiles();
    Names inRepository = filesIn(QDir(repositoryResources.filePath(QStringLiteral("sounds"))));
    // Sounds and pictures share one set, so the same name in both folders would count only once.
    inRepository.merge(filesIn(QDir(repositoryResources.filePath(QStringLiteral("pictures")))));
    // The repository's sounds and pictures must be exactly the catalogue's files.
    EXPECT_EQ(inRepository, expected);
    for (const char* database :
         {"Census.data", "Postcodes.data", "Bible.data", "HTMLcodes.data", "Dictionary.data"})
        expected.insert(database);
    // Resources must hold the catalogue's files plus the five databases, and nothing else.
    EXPECT_EQ(filesIn(resources), expected);
}

TEST(ShippedContent, CreditsNameEveryShippedFileAndNoOther) {
    EXPECT_EQ(creditedFiles(), filesIn(resources));
}

TEST(ShippedDatabases, EveryQueryOfThePlayWindowReturnsARowWithItsFieldsFilled) {
    for (const Query& query : playWindowQueries()) {
        // The trace adds the first bound value so that each country's failure can be told apart.
        SCOPED_TRACE(query.sql.toStdString() + " " +
                     (query.parameters.isEmpty() ? std::string()
                                                 : query.parameters[0].toString().toStdString()));
        framework::SQLiteDatabase database(
            framework::FolderItem(resources.filePath(QString::fromLatin1(query.database))));
        ASSERT_TRUE(database.connect()) << database.errorMessage().toStdString();
        const framework::Handle<framework::RecordSet> rows =
            database.sqlSelect(query.sql, query.parameters);
        // The error is checked before rows is dereferenced, since a failed select gives no usable
        // rows.
        ASSERT_FALSE(database.error()) << database.errorMessage().toStdString();
        ASSERT_FALSE(rows->eof());
        for (const QString& field : query.fields)
            EXPECT_FALSE(rows->field(field).isEmpty()) << field.toStdString();
    }
}
