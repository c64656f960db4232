#pragma once

#include "framework/Handle.h"
#include "framework/RecordSet.h"

#include <QString>

#include <array>
#include <cstdint>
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
    // Reads the ids of both testaments ahead of the first verse.
    void prepare(framework::SQLiteDatabase& database);

    // A record set with the fields BookName, Chapter, VerseNumber and Verse of one verse, at its
    // end when the testament has none; nil when the database rejects the query.
    framework::Handle<framework::RecordSet> pick(framework::SQLiteDatabase& database,
                                                 Testament testament);

private:
    using RowIds = std::vector<std::int64_t>;
    const RowIds* rowIds(framework::SQLiteDatabase& database, Testament testament);

    // The database whose ids are kept: another one (as in tests) starts afresh.
    const framework::SQLiteDatabase* m_database = nullptr;
    QString m_path;
    std::array<std::optional<RowIds>, 2> m_rowIds;
    // A generator of its own: the verse is the database's choice, not one of the object's
    // scripted draws.
    std::mt19937_64 m_generator{std::random_device{}()};
};

} // namespace play
