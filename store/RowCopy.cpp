#include "RowCopy.h"

#include "Database.h"
#include "History.h"
#include "RecordSource.h"

namespace store {

RowCopy RowCopy::take(Database& database, const QString& table, qint64 rowId)
{
    RowCopy copy;
    copy.m_table = table;
    copy.m_rowId = rowId;
    copy.m_columns = database.columns(table);
    QStringList names;
    for (const QString& column : copy.m_columns) {
        names << quoteName(column);
    }
    Statement select = database.connection().prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
            .arg(names.join(u','), quoteName(table), database.rowIdName(table)));
    select.bind(1, rowId);
    if (!select.step()) {
        throw StoreError(QStringLiteral("The record is no longer in the table."));
    }
    for (int i = 0; i < copy.m_columns.size(); ++i) {
        copy.m_values.push_back(select.stored(i));
    }
    return copy;
}

Value RowCopy::text(const QString& column) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].compare(column, Qt::CaseInsensitive) == 0) {
            return m_values[std::size_t(i)].text();
        }
    }
    return std::nullopt;
}

qint64 RowCopy::restore(Database& database) const
{
    const QStringList now = database.columns(m_table);
    QStringList names;
    QStringList marks;
    for (const QString& column : m_columns) {
        if (!now.contains(column, Qt::CaseInsensitive)) {
            throw StoreError(
                QStringLiteral("The table %1 no longer has the column %2.").arg(m_table, column));
        }
        names << quoteName(column);
        marks << QStringLiteral("?%1").arg(names.size());
    }
    const QString rowId = database.rowIdName(m_table);
    Connection& connection = database.connection();
    Transaction transaction(connection);
    Statement taken = connection.prepare(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?1").arg(quoteName(m_table), rowId));
    taken.bind(1, m_rowId);
    const bool keepId = !taken.step();
    if (keepId) {
        names << rowId;
        marks << QStringLiteral("?%1").arg(names.size());
    }
    Statement insert =
        connection.prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                               .arg(quoteName(m_table), names.join(u','), marks.join(u',')));
    for (int i = 0; i < int(m_values.size()); ++i) {
        insert.bind(i + 1, m_values[std::size_t(i)]);
    }
    if (keepId) {
        insert.bind(int(m_values.size()) + 1, m_rowId);
    }
    (void)insert.step();
    const qint64 restored = connection.lastInsertRowId();
    (void)history::restored(connection, m_table, restored);
    transaction.commit();
    return restored;
}

} // namespace store
