#pragma once

#include "FieldCodec.h"
#include "RecordSource.h"
#include "Sqlite.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

namespace store {

// An open database file. Field codecs registered here seal and open a column on its way to
// and from the file.
class Database
{
public:
    // Opens an existing SQLite database file; throws StoreError when it is missing or is no
    // database.
    static std::unique_ptr<Database> open(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    Connection& connection() { return m_connection; }

    // The columns of a table in their stored order; throws StoreError when there is no such
    // table or it has no row ids.
    QStringList columns(const QString& table);
    // The name by which a table's row ids are reached: "rowid", or "_rowid_" or "oid" when a
    // column of the table already has that name; throws StoreError when the columns hide all
    // three, or as columns() does.
    QString rowIdName(const QString& table);
    bool hasTable(const QString& table);

    void setCodec(const QString& table, const QString& field, std::shared_ptr<FieldCodec> codec);
    FieldCodec* codec(const QString& table, const QString& field) const;

private:
    Database(QString path, Connection connection);
    static QString codecKey(const QString& table, const QString& field);

    QString m_path;
    Connection m_connection;
    struct TableShape
    {
        QStringList columns;
        QString rowId;
    };
    const TableShape& shape(const QString& table);

    QHash<QString, TableShape> m_shapes;
    QHash<QString, std::shared_ptr<FieldCodec>> m_codecs;
};

// The name by which the row ids of a table are reached in SQL: "rowid", or "_rowid_" or "oid"
// when a column already has that name. Throws StoreError when the columns hide all three or
// there is no such table.
QString rowIdName(Connection& connection, const QString& table);

// Full Unicode case folding, the store's rule for comparisons that ignore letter case.
QString foldCase(const QString& text);

} // namespace store
