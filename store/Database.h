#pragma once

#include "CaseFolding.h"
#include "FieldCodec.h"
#include "FileIdentity.h"
#include "FoldedNames.h"
#include "NameText.h"
#include "RecordSource.h"
#include "Sqlite.h"
#include "WalkAhead.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace store {

// Where the file stood at a moment: the first number moves when another connection commits a
// change, the second with every row this connection inserts, changes or deletes.
struct FileMark
{
    qint64 dataVersion = -1;
    qint64 totalChanges = -1;
    bool operator==(const FileMark&) const = default;
};

// One row this connection has just written, in a transaction of its own.
struct RowWrite
{
    enum Kind { Inserted, Updated, Deleted };
    Kind kind = Inserted;
    qint64 rowId = 0;
    // The new value of the table's unique field, when the write set it.
    std::optional<Value> name;
    // Rows of the file's change history written with it, in the same transaction.
    int historyRows = 0;
};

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

    // Whether the path names another file now than the one this connection has open: a sync
    // program has written a new copy beside it and renamed it over the path, and whatever is
    // read or written here goes to the old file, which nothing else will see again. A path
    // that names nothing for a moment (between the sync program's delete and its rename) is not
    // taken for a new file yet. Costs one look at the path (a stat), no read of the file.
    bool replacedOnDisk() const;

    // The columns of a table in their stored order; throws StoreError when there is no such
    // table or it has no row ids.
    QStringList columns(const QString& table);
    // The name by which a table's row ids are reached: "rowid", or "_rowid_" or "oid" when a
    // column of the table already has that name; throws StoreError when the columns hide all
    // three, or as columns() does.
    QString rowIdName(const QString& table);
    bool hasTable(const QString& table);
    // Whether an index of the whole table keeps the field's values unique (in any collation,
    // so no two are equal); throws StoreError.
    bool hasUniqueIndex(const QString& table, const QString& field);

    void setCodec(const QString& table, const QString& field, std::shared_ptr<FieldCodec> codec);
    FieldCodec* codec(const QString& table, const QString& field) const;

    // What this connection knows of a table without reading it again, kept across result sets
    // so that a reload after our own write reads nothing: the row ids in natural order and the
    // folded names of the unique field. It is trusted only while the file is where it was left
    // (see FileMark): a write by another program, or one of ours it was not told of, drops it.
    // A table with triggers or a REPLACE clause may change rows unseen and is never kept.
    // Throws StoreError.
    FileMark mark();
    // The row ids of the whole table, or null when they must be read.
    std::shared_ptr<std::vector<qint64>> knownRowIds(const QString& table);
    // Whether the ids are the ones kept for the table.
    bool keeps(const QString& table, const std::shared_ptr<std::vector<qint64>>& rowIds) const;
    // Keeps what a walk of the whole table read; before was taken before the walk.
    // field names the unique field whose names text holds.
    void rememberWalk(const QString& table, const FileMark& before,
                      std::shared_ptr<std::vector<qint64>> rowIds,
                      std::optional<FoldedNames> folded, std::shared_ptr<NameText> text = {},
                      const QString& field = {});
    // Reads the names of the table's unique field (schema::uniqueField) once, to search them in
    // memory from then on: a search window calls it when it is shown. The names are read on a thread of their own
    // with a connection of its own, in short read transactions so that a write need not wait,
    // and kept only when the file has not changed since the call; a search waits for them.
    // Does nothing when they are kept or being read already, or when the table's rows may
    // change unseen (see above), or when the table has no unique field. Throws StoreError.
    void keepForSearch(const QString& table);
    // The rows whose field matches the pattern, in row id order, from the names kept; none
    // when the field's names are not kept.
    std::optional<std::vector<qint64>> matchKept(const QString& table, const QString& field,
                                                 const SearchPattern& pattern);
    // The folded names of the table's field that must be unique ignoring letter case; walks
    // the names when they are not known.
    const FoldedNames& foldedNames(const QString& table, const QString& field);
    // Follows a row this connection wrote: before was taken inside the write's transaction,
    // before its statement; writerRowIds are the writing result set's row ids, changed already.
    void followWrite(const QString& table, const FileMark& before, const RowWrite& write,
                     const std::shared_ptr<std::vector<qint64>>& writerRowIds);
    // Hands over a walk of this file begun before it was opened (see WalkAhead). The next walk
    // of a whole table asks for it, and it is let go then whether or not it was of that table.
    void offerWalkAhead(std::unique_ptr<WalkAhead> ahead);
    std::optional<WalkAhead::Walk> takeWalkAhead(const QString& table, const QString& field);

private:
    Database(QString path, Connection connection, std::optional<FileIdentity> identity);
    // Takes the names read for searching when they are ready (or, with wait, once they are),
    // keeping them if the file is still as it was when the reading began.
    void settleSearchNames(bool wait);
    static QString codecKey(const QString& table, const QString& field);

    QString m_path;
    Connection m_connection;
    // The file the connection opened; none when it could not be told (the platform has no
    // numbers for it, or the path was replaced while it was being opened).
    std::optional<FileIdentity> m_identity;
    struct TableShape
    {
        QStringList columns;
        QString rowId;
    };
    const TableShape& shape(const QString& table);

    QHash<QString, TableShape> m_shapes;
    struct TableMirror
    {
        FileMark mark;
        std::shared_ptr<std::vector<qint64>> rowIds;
        std::optional<FoldedNames> folded;
        std::shared_ptr<NameText> text;
        QString textField;
    };
    // Whether a table's rows can change only by the rows written to it.
    bool mirrorable(const QString& table);
    QHash<QString, TableMirror> m_mirrors;
    FoldedNames m_unkeptNames;
    struct SearchNames
    {
        QString table;
        QString field;
        FileMark before;
        std::shared_ptr<std::atomic<bool>> stop;
        std::future<std::shared_ptr<NameText>> text;
    };
    std::optional<SearchNames> m_reading;
    std::unique_ptr<WalkAhead> m_ahead;
    QHash<QString, std::shared_ptr<FieldCodec>> m_codecs;
};

} // namespace store
