#pragma once

#include "framework/BackgroundTask.h"
#include "framework/Handle.h"
#include "framework/RecordSet.h"

#include <QString>

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace framework {
class SQLiteDatabase;
}

namespace play {

enum class Testament { Old, New };

// Picks one verse of a testament from the Bible database, every verse with the same chance,
// without a pass over the table's 31,102 rows for every verse: the row ids of each testament
// are read once per database and kept, and a verse is then fetched by its id. The play window
// owns one; the database is read-only for the life of the program, so the ids never go stale.
class VersePicker final {
public:
    // Starts reading the ids of both testaments ahead of the first verse, on a worker thread
    // with a connection of its own: the pass over the table would hold up the play window's
    // first paint. Until they are in, a verse comes from the database's own random order.
    void prepare(const framework::SQLiteDatabase& database);

    // A record set with the fields BookName, Chapter, VerseNumber and Verse of one verse, at its
    // end when the testament has none; nil when the database rejects the query.
    framework::Handle<framework::RecordSet> pick(framework::SQLiteDatabase& database,
                                                 Testament testament);

private:
    using RowIds = std::vector<qint64>;
    using TestamentIds = std::array<std::optional<RowIds>, 2>;
    // Nothing when the ids are not (or not yet) there: the verse then comes by the plain query.
    const RowIds* rowIds(framework::SQLiteDatabase& database, Testament testament);
    // Forgets the ids when database is not the one they were read from (as in tests).
    void follow(const framework::SQLiteDatabase& database);
    static TestamentIds readRowIds(const QString& path);

    // The database whose ids are kept: another one (as in tests) starts afresh.
    const framework::SQLiteDatabase* m_database = nullptr;
    QString m_path;
    TestamentIds m_rowIds;
    // The ids that prepare() is reading for the database above.
    framework::BackgroundTask<TestamentIds> m_reading;
    // A generator of its own: the verse is the database's choice, not one of the object's
    // scripted draws.
    std::mt19937_64 m_generator{std::random_device{}()};
};

} // namespace play
