#include "play/VersePicker.h"

#include "framework/FolderItem.h"
#include "framework/SQLiteDatabase.h"

#include <QVariantList>

#include <cstddef>
#include <exception>

namespace play {
namespace {

// The verses of a testament are those whose BookNumber begins with "OT" or "NT", letter case
// ignored (LIKE).
QString testamentCondition(Testament testament) {
    return testament == Testament::Old ? QStringLiteral("BookNumber LIKE 'OT%'")
                                       : QStringLiteral("BookNumber LIKE 'NT%'");
}

// The one query for a verse when the row ids cannot be read (a table without them) or are not
// read yet: the database orders every verse of the testament at random.
QString randomVerseQuery(Testament testament) {
    return QStringLiteral("SELECT BookName, Chapter, VerseNumber, Verse  FROM VLSTable WHERE ") +
           testamentCondition(testament) + QStringLiteral(" ORDER BY RANDOM() LIMIT 1");
}

std::size_t slot(Testament testament) {
    return testament == Testament::Old ? 0 : 1;
}

QString rowIdQuery(Testament testament) {
    return QStringLiteral("SELECT rowid FROM VLSTable WHERE ") + testamentCondition(testament);
}

} // namespace

void VersePicker::prepare(const framework::SQLiteDatabase& database) {
    follow(database);
    if (m_reading.isPending() || (m_rowIds[0] && m_rowIds[1]))
        return;
    const QString path = database.path();
    m_reading.start([path] { return readRowIds(path); });
}

VersePicker::TestamentIds VersePicker::readRowIds(const QString& path) {
    TestamentIds ids;
    framework::SQLiteDatabase database{framework::FolderItem(path)};
    if (!database.connect())
        return ids;
    // One pass over the table gains nothing from the page cache, which would otherwise grow to
    // its default 2 MB on this thread and stay with the program.
    database.sqlExecute(QStringLiteral("PRAGMA cache_size = -64"));
    for (const Testament testament : {Testament::Old, Testament::New})
        ids[slot(testament)] = database.selectIntegers(rowIdQuery(testament));
    return ids;
}

void VersePicker::follow(const framework::SQLiteDatabase& database) {
    if (m_database == &database && m_path == database.path())
        return;
    m_database = &database;
    m_path = database.path();
    m_rowIds = {};
    // Waits for a reading of the other database that is still under way.
    m_reading = {};
}

const VersePicker::RowIds* VersePicker::rowIds(framework::SQLiteDatabase& database,
                                               Testament testament) {
    follow(database);
    if (m_reading.isPending()) {
        if (!m_reading.isReady())
            return nullptr;
        TestamentIds read;
        try {
            read = m_reading.take();
        } catch (const std::exception&) {
            // Read here instead, below.
        }
        for (std::size_t index = 0; index < read.size(); ++index) {
            if (!m_rowIds[index])
                m_rowIds[index] = std::move(read[index]);
        }
    }
    std::optional<RowIds>& ids = m_rowIds[slot(testament)];
    if (ids)
        return &*ids;
    // Not kept: a failure is asked again next time, which costs no more than the failed query.
    ids = database.selectIntegers(rowIdQuery(testament));
    return ids ? &*ids : nullptr;
}

framework::Handle<framework::RecordSet> VersePicker::pick(framework::SQLiteDatabase& database,
                                                          Testament testament) {
    const RowIds* ids = rowIds(database, testament);
    if (!ids)
        return database.sqlSelect(randomVerseQuery(testament));
    if (ids->empty())
        return framework::makeHandle<framework::RecordSet>(
            QStringList(), std::vector<framework::RecordSet::Row>());
    std::uniform_int_distribution<std::size_t> position(0, ids->size() - 1);
    return database.sqlSelect(
        QStringLiteral(
            "SELECT BookName, Chapter, VerseNumber, Verse FROM VLSTable WHERE rowid = ?"),
        {QVariant::fromValue<qint64>((*ids)[position(m_generator)])});
}

} // namespace play
