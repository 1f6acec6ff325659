#include "Sqlite.h"

#include <chrono>
#include <sqlite3.h>
#include <utility>

namespace store {

namespace {

using Clock = std::chrono::steady_clock;

int g_stepLimitMs = 5000;
// When the step now running began; steps run one at a time on a thread.
thread_local Clock::time_point t_stepStarted = Clock::now();

int stopLongStep(void*)
{
    return Clock::now() - t_stepStarted > std::chrono::milliseconds(g_stepLimitMs) ? 1 : 0;
}

QString messageOf(sqlite3* db)
{
    if (!db) {
        return QStringLiteral("out of memory");
    }
    if (sqlite3_errcode(db) == SQLITE_TOOBIG) {
        return QStringLiteral("A value in this file is longer than %1 MB, more than this program "
                              "reads or writes; the file was left as it is.")
            .arg(MaxValueBytes / (1024 * 1024));
    }
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_INTERRUPT) {
        const int seconds = (g_stepLimitMs + 999) / 1000;
        return QStringLiteral("The file took more than %1 %2 over one step, so the step was "
                              "stopped and nothing was changed.")
            .arg(seconds)
            .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
    }
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

void setStepTimeLimit(int milliseconds)
{
    g_stepLimitMs = milliseconds;
}

int stepTimeLimit()
{
    return g_stepLimitMs;
}

Connection Connection::open(const QString& path, bool create)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    Connection connection(db);
    if (rc != SQLITE_OK) {
        throw StoreError(QStringLiteral("%1: %2").arg(path, messageOf(db)));
    }
    // Another program may hold a write lock for a moment; wait a little before failing.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MaxValueBytes);
    // A file from elsewhere may carry views and triggers: they may not call the program's own
    // functions, and nothing may write the schema behind the engine's back.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_progress_handler(db, 4096, stopLongStep, nullptr);
    return connection;
}

struct Connection::Kept
{
    Statement statement;
    bool lent = false;
};

Connection::Connection(sqlite3* db) : m_db(db) {}

Connection::Connection(Connection&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_kept(std::move(other.m_kept))
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        dropKept();
        if (m_db) {
            sqlite3_close_v2(m_db);
        }
        m_db = std::exchange(other.m_db, nullptr);
        m_kept = std::move(other.m_kept);
    }
    return *this;
}

Connection::~Connection()
{
    dropKept();
    if (m_db) {
        sqlite3_close_v2(m_db);
    }
}

void Connection::dropKept()
{
    // Finalized before the handle closes.
    m_kept.clear();
}

CachedStatement Connection::prepareCached(const QString& sql)
{
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        it = m_kept.emplace(sql, std::make_unique<Kept>(Kept{prepare(sql)})).first;
    }
    Kept& kept = *it->second;
    if (kept.lent) {
        return CachedStatement(prepare(sql));
    }
    kept.lent = true;
    return CachedStatement(&kept.statement, &kept.lent);
}

CachedStatement::CachedStatement(Statement&& own) : m_own(std::move(own))
{
    m_statement = &*m_own;
}

CachedStatement::~CachedStatement()
{
    if (m_lent) {
        m_statement->reset();
        *m_lent = false;
    }
}

void Connection::exec(const char* sql)
{
    char* error = nullptr;
    t_stepStarted = Clock::now();
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = (sqlite3_errcode(m_db) & 0xff) == SQLITE_INTERRUPT || !error
                                 ? messageOf(m_db)
                                 : QString::fromUtf8(error);
        sqlite3_free(error);
        throw StoreError(text);
    }
}

Statement Connection::prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        throw StoreError(messageOf(m_db));
    }
    return Statement(m_db, stmt);
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}
int Connection::changes() const
{
    return sqlite3_changes(m_db);
}
qint64 Connection::totalChanges() const
{
    return sqlite3_total_changes64(m_db);
}

qint64 Connection::dataVersion()
{
    // Asked at every look-up of a name; its parsing would cost more than its answer.
    CachedStatement cached = prepareCached(QStringLiteral("PRAGMA data_version"));
    if (!cached->step()) {
        throw StoreError(messageOf(m_db));
    }
    return cached->integer(0);
}

QString Connection::errorText() const
{
    return messageOf(m_db);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::bind(int index, const Value& value)
{
    int rc;
    if (value) {
        const QByteArray utf8 = value->toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(m_stmt, index);
    }
    if ((rc & 0xff) == SQLITE_TOOBIG) {
        throw ValueTooLongError(messageOf(m_db));
    }
    if (rc != SQLITE_OK) {
        throw StoreError(messageOf(m_db));
    }
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) {
        throw StoreError(messageOf(m_db));
    }
    return *this;
}

Statement& Statement::bindBlob(int index, QByteArrayView bytes)
{
    if (sqlite3_bind_blob64(m_stmt, index, bytes.data(), sqlite3_uint64(bytes.size()),
                            SQLITE_TRANSIENT) != SQLITE_OK) {
        throw StoreError(messageOf(m_db));
    }
    return *this;
}

bool Statement::step()
{
    t_stepStarted = Clock::now();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    const QString text = messageOf(m_db);
    sqlite3_reset(m_stmt);
    if ((rc & 0xff) == SQLITE_TOOBIG) {
        throw ValueTooLongError(text);
    }
    throw StoreError(text);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

Value Statement::text(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    return QString::fromUtf8(data, size);
}

int Statement::type(int column) const
{
    return sqlite3_column_type(m_stmt, column);
}

QByteArrayView Statement::bytes(int column) const
{
    // The BLOB form reads a text's bytes without checking or changing them.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return data ? QByteArrayView(data, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

StoredValue::StoredValue(const StoredValue& other)
    : m_value(other.m_value ? sqlite3_value_dup(other.m_value) : nullptr)
{
}

StoredValue& StoredValue::operator=(const StoredValue& other)
{
    if (this != &other) {
        sqlite3_value_free(m_value);
        m_value = other.m_value ? sqlite3_value_dup(other.m_value) : nullptr;
    }
    return *this;
}

StoredValue::StoredValue(StoredValue&& other) noexcept
    : m_value(std::exchange(other.m_value, nullptr))
{
}

StoredValue& StoredValue::operator=(StoredValue&& other) noexcept
{
    if (this != &other) {
        sqlite3_value_free(m_value);
        m_value = std::exchange(other.m_value, nullptr);
    }
    return *this;
}

StoredValue::~StoredValue()
{
    sqlite3_value_free(m_value);
}

Value StoredValue::text() const
{
    if (!m_value || sqlite3_value_type(m_value) == SQLITE_NULL) {
        return std::nullopt;
    }
    // Reading a number or a blob as text may change how SQLite holds the value; the copy kept
    // here must stay as it was read.
    const StoredValue reading(*this);
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(reading.m_value));
    return QString::fromUtf8(data, sqlite3_value_bytes(reading.m_value));
}

StoredValue Statement::stored(int column) const
{
    sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(m_stmt, column));
    if (!copy) {
        throw StoreError(QStringLiteral("out of memory"));
    }
    return StoredValue(copy);
}

Statement& Statement::bind(int index, const StoredValue& value)
{
    const int rc = value.handle() ? sqlite3_bind_value(m_stmt, index, value.handle())
                                  : sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK) {
        throw StoreError(messageOf(m_db));
    }
    return *this;
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const StoreError&) {
            // Nothing more can be done; SQLite has already rolled back on its own.
        }
    }
}

void Transaction::commit()
{
    m_connection.exec("COMMIT");
    m_open = false;
}

ReadTransaction::ReadTransaction(Connection& connection)
{
    if (sqlite3_get_autocommit(connection.handle())) {
        CachedStatement begin = connection.prepareCached(QStringLiteral("BEGIN"));
        (void)begin->step();
        m_connection = &connection;
    }
}

ReadTransaction::~ReadTransaction()
{
    if (!m_connection || sqlite3_get_autocommit(m_connection->handle())) {
        return;
    }
    try {
        // Ending a transaction that wrote nothing cannot lose anything.
        CachedStatement end = m_connection->prepareCached(QStringLiteral("COMMIT"));
        (void)end->step();
    } catch (const StoreError&) {
        try {
            m_connection->exec("ROLLBACK");
        } catch (const StoreError&) {
            // Nothing more can be done; SQLite ends the transaction with the connection.
        }
    }
}

} // namespace store
