#include "play/VersePicker.h"

#include "framework/SQLiteDatabase.h"

#include <QVariantList>

#include <cstddef>

namespace play {
namespace {

// The verses of a testament are those whose BookNumber begins with "OT" or "NT", letter case
// ignored (LIKE).
QString testamentCondition(Testament testament) {
    return testament == Testament::Old ? QStringLiteral("BookNumber LIKE 'OT%'")
                                       : QStringLiteral("BookNumber LIKE 'NT%'");
}

// The one query for a verse when the row ids cannot be read (a table without them): the
// database orders every verse of the testament at random.
QString randomVerseQuery(Testament testament) {
    return QStringLiteral("SELECT BookName, Chapter, VerseNumber, Verse  FROM VLSTable WHERE ") +
           testamentCondition(testament) + QStringLiteral(" ORDER BY RANDOM() LIMIT 1");
}

std::size_t slot(Testament testament) {
    return testament == Testament::Old ? 0 : 1;
}

} // namespace

void VersePicker::prepare(framework::SQLiteDatabase& database) {
    for (const Testament testament : {Testament::Old, Testament::New})
        rowIds(database, testament);
}

const VersePicker::RowIds* VersePicker::rowIds(framework::SQLiteDatabase& database,
                                               Testament testament) {
    if (m_database != &database || m_path != database.path()) {
        m_database = &database;
        m_path = database.path();
        m_rowIds = {};
    }
    std::optional<RowIds>& ids = m_rowIds[slot(testament)];
    if (ids)
        return &*ids;
    const framework::Handle<framework::RecordSet> rows = database.sqlSelect(
        QStringLiteral("SELECT rowid AS id FROM VLSTable WHERE ") + testamentCondition(testament));
    // Not kept: a failure is asked again next time, which costs no more than the failed query.
    if (database.error() || rows.isNil())
        return nullptr;
    RowIds read;
    read.reserve(static_cast<std::size_t>(rows->recordCount()));
    const QString id = QStringLiteral("id");
    for (; !rows->eof(); rows->moveNext())
        read.push_back(rows->value(id).toLongLong());
    ids = std::move(read);
    return &*ids;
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
