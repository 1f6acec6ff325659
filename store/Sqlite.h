#pragma once

#include "StoreError.h"

#include <QByteArrayView>
#include <QString>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace store {

// A field value: text, or null.
using Value = std::optional<QString>;

// The longest value, in bytes, that a connection reads or writes. A file from elsewhere may
// hold a value of any length, and showing a value of hundreds of megabytes would take the
// memory and the time of the whole desktop; the engine refuses longer ones as it meets them.
constexpr int MaxValueBytes = 8 * 1024 * 1024;

class Statement;
class CachedStatement;

// How long one step of a statement may run before it is stopped: a file from elsewhere may
// carry triggers or views that would otherwise hold the window for good. Every connection
// keeps to it. Five seconds unless set.
void setStepTimeLimit(int milliseconds);
int stepTimeLimit();

// One open SQLite handle, closed when it goes.
class Connection
{
public:
    // Opens a database file for reading and writing, making an empty one first when create is
    // set and there is none; throws StoreError.
    static Connection open(const QString& path, bool create = false);
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Runs statements that bind nothing; throws StoreError.
    void exec(const char* sql);
    [[nodiscard]] Statement prepare(const QString& sql);
    // The statement for the SQL, parsed on its first use and kept by the connection; see
    // CachedStatement.
    [[nodiscard]] CachedStatement prepareCached(const QString& sql);
    qint64 lastInsertRowId() const;
    int changes() const;
    // Rows inserted, changed or deleted through this connection since it was opened, those of
    // triggers included.
    qint64 totalChanges() const;
    // Changes whenever another connection has committed a change to the file; throws
    // StoreError.
    qint64 dataVersion();
    QString errorText() const;
    sqlite3* handle() const { return m_db; }

private:
    struct Kept;
    explicit Connection(sqlite3* db);
    void dropKept();
    sqlite3* m_db = nullptr;
    std::map<QString, std::unique_ptr<Kept>> m_kept;
};

// A value exactly as the file stored it (type and bytes), kept after its statement has moved
// on, to be bound again for a comparison.
class StoredValue
{
public:
    StoredValue() = default;
    explicit StoredValue(sqlite3_value* copied) : m_value(copied) {}
    StoredValue(const StoredValue& other);
    StoredValue& operator=(const StoredValue& other);
    StoredValue(StoredValue&& other) noexcept;
    StoredValue& operator=(StoredValue&& other) noexcept;
    ~StoredValue();
    sqlite3_value* handle() const { return m_value; }
    // The value as text, as Statement::text reads it; null for a null or an empty value.
    Value text() const;

private:
    sqlite3_value* m_value = nullptr;
};

// One prepared statement, finalized when it goes. Every value is bound, never spliced.
class Statement
{
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, const Value& value);
    Statement& bind(int index, qint64 value);
    Statement& bindBlob(int index, QByteArrayView bytes);
    // Binds the value with its stored type; a value not read (empty) binds null.
    Statement& bind(int index, const StoredValue& value);
    // Steps once: true while a row is there, false when done; throws StoreError.
    [[nodiscard]] bool step();
    void reset();
    int columnCount() const;
    QString columnName(int column) const;
    Value text(int column) const;
    // SQLITE_TEXT, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_BLOB or SQLITE_NULL, as stored.
    int type(int column) const;
    // The stored bytes of a text or BLOB as they are (a number as its text); valid until the
    // next step or reset.
    QByteArrayView bytes(int column) const;
    // The column's text as the file holds it, valid until the next step; empty for null.
    QByteArrayView utf8(int column) const;
    qint64 integer(int column) const;
    // A copy of the column's value as stored; throws StoreError when out of memory.
    StoredValue stored(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// A statement its connection keeps prepared, lent for one use: when the loan ends it is reset
// and its bindings cleared, so that it holds no read of the file between uses. Reading the row
// and the name look-up on every move of the current record then cost their parsing once. One
// asked for while the kept one is still lent (a use within a use) is prepared afresh.
class CachedStatement
{
public:
    CachedStatement(Statement* kept, bool* lent) : m_statement(kept), m_lent(lent) {}
    explicit CachedStatement(Statement&& own);
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    ~CachedStatement();

    Statement& operator*() { return *m_statement; }
    Statement* operator->() { return m_statement; }

private:
    std::optional<Statement> m_own;
    Statement* m_statement = nullptr;
    bool* m_lent = nullptr;
};

// An immediate transaction, rolled back unless committed.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

// Several reads of the file as one: the file is locked and its state checked once for all of
// them rather than at each statement, and they all see the same state of it. Within a
// transaction already it leaves that one alone.
class ReadTransaction
{
public:
    explicit ReadTransaction(Connection& connection);
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    ~ReadTransaction();

private:
    Connection* m_connection = nullptr;
};

} // namespace store
