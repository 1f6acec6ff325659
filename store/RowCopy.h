#pragma once

#include "Sqlite.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace store {

class Database;

// A row of a table as the file holds it, every column with its type and bytes (a sealed
// password as it was sealed), taken before the row is deleted so that it can be put back.
class RowCopy
{
public:
    // The row with this row id; throws StoreError when the table has no such row.
    static RowCopy take(Database& database, const QString& table, qint64 rowId);

    const QString& table() const { return m_table; }
    qint64 rowId() const { return m_rowId; }
    // The value of a column as text, letter case of the name ignored; null when there is none.
    Value text(const QString& column) const;

    // Writes the row back into the table: with its old row id when no row has taken it since,
    // so that it comes back to its old place, otherwise with a new one. Returns the row id it
    // got. Throws StoreError, and changes nothing, when the table no longer has every column
    // the row had or the store refuses the row.
    qint64 restore(Database& database) const;

private:
    QString m_table;
    qint64 m_rowId = 0;
    QStringList m_columns;
    std::vector<StoredValue> m_values;
};

} // namespace store
