#include "History.h"

#include "RecordSource.h"
#include "StoreError.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>
#include <sqlite3.h>

namespace store::history {

namespace {

constexpr quint64 FnvOffset = 14695981039346656037ull;
constexpr quint64 FnvPrime = 1099511628211ull;

// FNV-1a: fixed for good, as its values are stored in files; Qt's qHash may change between
// versions.
quint64 fnv(quint64 hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * FnvPrime;
    }
    return hash;
}

quint64 fnvNumber(quint64 hash, quint64 value)
{
    unsigned char bytes[8];
    qToLittleEndian(value, bytes);
    return fnv(hash, bytes, sizeof bytes);
}

QString rowSql(Connection& connection, const QString& table)
{
    // The statement that tells which name reaches the row ids is kept by the connection and
    // stepped, so that a change of the table's columns since is seen: one write costs no parse.
    QString rowId;
    {
        CachedStatement columns = connection.prepareCached(
            QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(table)));
        (void)columns->step();
        for (const QString& name :
             {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
            bool taken = false;
            for (int c = 0; c < columns->columnCount() && !taken; ++c) {
                taken = columns->columnName(c).compare(name, Qt::CaseInsensitive) == 0;
            }
            if (!taken) {
                rowId = name;
                break;
            }
        }
    }
    if (rowId.isEmpty()) {
        return rowIdName(connection, table);
    }
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1").arg(quoteName(table), rowId);
}

QByteArray bytesOf(const Statement& st, int column)
{
    const QByteArrayView view = st.bytes(column);
    return QByteArray(view.data(), view.size());
}

// The file's last write, for rows that have no history.
qint64 fileWritten(Connection& connection)
{
    const char* name = sqlite3_db_filename(connection.handle(), "main");
    const QFileInfo info(QString::fromUtf8(name ? name : ""));
    return info.exists() ? info.lastModified().toMSecsSinceEpoch() : now();
}

} // namespace

namespace {

// The history tables as they are made; a file holds them when its own are these, letter for
// letter but for white space.
constexpr char HistoryTable[] = "drovemark_history(tbl TEXT NOT NULL, row INTEGER, id BLOB NOT "
                                "NULL, changed INTEGER NOT NULL, versions BLOB NOT NULL)";
constexpr char BatchTable[] = "drovemark_batches(tbl TEXT NOT NULL, first INTEGER NOT NULL, last "
                              "INTEGER NOT NULL, changed INTEGER NOT NULL)";

QString unspaced(const char* table)
{
    QString sql = QStringLiteral("CREATE TABLE ") + QLatin1String(table);
    return sql.remove(u' ');
}

enum class State { Absent, Usable, Unusable };

// Whether the file has the history tables, and whether they are ours: made as we make them
// (which tells a view, other columns or a table without row ids apart) and without triggers.
// A file from elsewhere may hold tables of these names of another shape, or with triggers that
// our writes would run; the program then keeps no history in it rather than fail every write
// or run them. One look at the schema, as it runs at every write.
State state(Connection& connection)
{
    CachedStatement st = connection.prepareCached(QStringLiteral(R"(
        SELECT count(*),
               count(CASE WHEN type = 'table' AND name = 'drovemark_history' AND
                               replace(replace(replace(sql, ' ', ''), char(10), ''), char(9), '')
                               = ?1 THEN 1 END),
               count(CASE WHEN name = 'drovemark_batches' COLLATE NOCASE THEN 1 END),
               count(CASE WHEN type = 'table' AND name = 'drovemark_batches' AND
                               replace(replace(replace(sql, ' ', ''), char(10), ''), char(9), '')
                               = ?2 THEN 1 END),
               count(CASE WHEN type = 'trigger' THEN 1 END)
        FROM sqlite_schema
        WHERE tbl_name = 'drovemark_history' COLLATE NOCASE OR
              tbl_name = 'drovemark_batches' COLLATE NOCASE)"));
    static const QString history = unspaced(HistoryTable);
    static const QString batches = unspaced(BatchTable);
    st->bind(1, Value(history)).bind(2, Value(batches));
    if (!st->step() || st->integer(0) == 0) {
        return State::Absent;
    }
    const bool ours =
        st->integer(1) == 1 && st->integer(2) == st->integer(3) && st->integer(4) == 0;
    return ours ? State::Usable : State::Unusable;
}

} // namespace

bool batchesKept(Connection& connection)
{
    CachedStatement st = connection.prepareCached(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'drovemark_batches'"));
    return st->step();
}

bool hasTable(Connection& connection)
{
    return state(connection) == State::Usable;
}

bool ensureTable(Connection& connection)
{
    const State now = state(connection);
    if (now == State::Unusable) {
        return false;
    }
    if (now == State::Usable && batchesKept(connection)) {
        return true;
    }
    // An ordinary table, added to at its end, with the one index the writes look rows up by:
    // keyed by the random ids, every insert of a large import would land at a random place of
    // the tree and the import take several times as long.
    const QByteArray make = QByteArrayLiteral("CREATE TABLE IF NOT EXISTS ") + HistoryTable +
                            "; CREATE INDEX IF NOT EXISTS history_by_row ON "
                            "drovemark_history(tbl, row); CREATE TABLE IF NOT EXISTS " +
                            BatchTable + ';';
    connection.exec(make.constData());
    return true;
}

quint64 contentHash(const Statement& statement, int first, int columnCount)
{
    quint64 hash = FnvOffset;
    for (int c = first; c < columnCount; ++c) {
        const unsigned char type = static_cast<unsigned char>(statement.type(c));
        hash = fnv(hash, &type, 1);
        const QByteArrayView bytes = statement.bytes(c);
        hash = fnvNumber(hash, quint64(bytes.size()));
        hash = fnv(hash, bytes.data(), std::size_t(bytes.size()));
    }
    return hash;
}

std::optional<quint64> rowHash(Connection& connection, const QString& table, qint64 rowId)
{
    CachedStatement st = connection.prepareCached(rowSql(connection, table));
    st->bind(1, rowId);
    if (!st->step()) {
        return std::nullopt;
    }
    return contentHash(*st, 0, st->columnCount());
}

QByteArray derivedId(const QString& table, qint64 rowId, quint64 hash)
{
    const QByteArray name = table.toLower().toUtf8();
    quint64 a = fnv(FnvOffset, name.constData(), std::size_t(name.size()));
    a = fnvNumber(fnvNumber(a, quint64(rowId)), hash);
    // A second hash of the same, seeded apart, fills the id's other half.
    const quint64 b = fnvNumber(a, 0x5bd1e995u);
    QByteArray id(16, Qt::Uninitialized);
    qToBigEndian(a, id.data());
    qToBigEndian(b, id.data() + 8);
    return id;
}

QByteArray keptId(const QByteArray& id, quint64 loser)
{
    quint64 a = fnv(FnvOffset, id.constData(), std::size_t(id.size()));
    a = fnvNumber(fnvNumber(a, loser), 0x6b657074u);
    const quint64 b = fnvNumber(a, 0x5bd1e995u);
    QByteArray kept(16, Qt::Uninitialized);
    qToBigEndian(a, kept.data());
    qToBigEndian(b, kept.data() + 8);
    return kept;
}

QByteArray randomId()
{
    QByteArray id(16, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(id.data()), 4);
    return id;
}

QByteArray packVersions(const Versions& versions)
{
    QByteArray bytes(versions.size() * 8, Qt::Uninitialized);
    for (int i = 0; i < versions.size(); ++i) {
        qToBigEndian(versions[i], bytes.data() + i * 8);
    }
    return bytes;
}

Versions unpackVersions(QByteArrayView bytes)
{
    Versions versions;
    for (qsizetype at = 0; at + 8 <= bytes.size() && versions.size() < MaxVersions; at += 8) {
        versions << qFromBigEndian<quint64>(bytes.data() + at);
    }
    return versions;
}

Versions unite(const Versions& a, const Versions& b)
{
    Versions all = a.mid(0, MaxVersions);
    for (quint64 v : b) {
        if (all.size() >= MaxVersions) {
            break;
        }
        if (!all.contains(v)) {
            all << v;
        }
    }
    return all;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void write(Connection& connection, std::optional<qint64> over, const QByteArray& id,
           const QString& table, std::optional<qint64> rowId, qint64 changed,
           const Versions& versions)
{
    CachedStatement st = connection.prepareCached(
        over ? QStringLiteral("UPDATE drovemark_history SET tbl = ?1, row = ?2, id = ?3, "
                              "changed = ?4, versions = ?5 WHERE rowid = ?6")
             : QStringLiteral("INSERT INTO drovemark_history(tbl, row, id, changed, versions) "
                              "VALUES(?1, ?2, ?3, ?4, ?5)"));
    st->bind(1, Value(table));
    if (rowId) {
        st->bind(2, *rowId);
    } else {
        st->bind(2, Value());
    }
    st->bindBlob(3, id);
    st->bind(4, changed);
    st->bindBlob(5, packVersions(versions));
    if (over) {
        st->bind(6, *over);
    }
    (void)st->step();
}

int inserted(Connection& connection, const QString& table, qint64 rowId)
{
    const std::optional<quint64> hash = rowHash(connection, table, rowId);
    if (!hash || !ensureTable(connection)) {
        return 0;
    }
    write(connection, std::nullopt, randomId(), table, rowId, now(), {*hash});
    return 1;
}

int addedTogether(Connection& connection, const QString& table, qint64 lastRowId, qint64 count)
{
    if (count <= 0 || !ensureTable(connection)) {
        return 0;
    }
    CachedStatement st = connection.prepareCached(QStringLiteral(
        "INSERT INTO drovemark_batches(tbl, first, last, changed) VALUES(?1, ?2, ?3, ?4)"));
    st->bind(1, Value(table)).bind(2, lastRowId - count + 1).bind(3, lastRowId).bind(4, now());
    (void)st->step();
    return 1;
}

std::vector<Batch> batches(Connection& connection, const QString& table)
{
    std::vector<Batch> all;
    if (!hasTable(connection) || !batchesKept(connection)) {
        return all;
    }
    Statement st = connection.prepare(QStringLiteral(
        "SELECT first, last, changed FROM drovemark_batches WHERE tbl = ?1 COLLATE NOCASE"));
    st.bind(1, Value(table));
    while (st.step()) {
        all.push_back({st.integer(0), st.integer(1), st.integer(2)});
    }
    return all;
}

int restored(Connection& connection, const QString& table, qint64 rowId)
{
    const std::optional<quint64> hash = rowHash(connection, table, rowId);
    if (!hash || !hasTable(connection)) {
        return hash ? inserted(connection, table, rowId) : 0;
    }
    CachedStatement st = connection.prepareCached(QStringLiteral(
        "SELECT rowid, id, versions FROM drovemark_history WHERE tbl = ?1 AND row IS NULL AND "
        "substr(versions, 1, 8) = ?2 ORDER BY changed DESC LIMIT 1"));
    st->bind(1, Value(table));
    st->bindBlob(2, packVersions({*hash}));
    if (!st->step()) {
        return inserted(connection, table, rowId);
    }
    const qint64 over = st->integer(0);
    const QByteArray id = bytesOf(*st, 1);
    const Versions versions = unpackVersions(st->bytes(2));
    write(connection, over, id, table, rowId, now(), versions);
    return 1;
}

RowStamp::RowStamp(Connection& connection, const QString& table, qint64 rowId)
    : m_connection(connection), m_table(table), m_rowId(rowId)
{
    const std::optional<quint64> hash = rowHash(connection, table, rowId);
    if (!hash) {
        return;
    }
    m_kept = hasTable(connection);
    if (m_kept) {
        CachedStatement st = connection.prepareCached(
            QStringLiteral("SELECT rowid, id, changed, versions FROM drovemark_history WHERE tbl "
                           "= ?1 AND row = ?2"));
        st->bind(1, Value(table));
        st->bind(2, rowId);
        while (st->step()) {
            const Versions versions = unpackVersions(st->bytes(3));
            if (!m_stored && !versions.isEmpty() && versions.front() == *hash) {
                m_stored = st->integer(0);
                m_id = bytesOf(*st, 1);
                m_changed = st->integer(2);
                m_versions = versions;
            } else {
                m_stale = st->integer(0);
            }
        }
    }
    if (m_id.isEmpty()) {
        m_id = derivedId(table, rowId, *hash);
        m_changed = fileWritten(connection);
        m_versions = {*hash};
    }
}

int RowStamp::record(std::optional<qint64> rowId, qint64 changed, const Versions& versions)
{
    if (m_id.isEmpty()) {
        return 0;
    }
    int written = 0;
    if (m_stale) {
        CachedStatement st = m_connection.prepareCached(
            QStringLiteral("UPDATE drovemark_history SET row = NULL WHERE rowid = ?1"));
        st->bind(1, *m_stale);
        (void)st->step();
        written += m_connection.changes();
    }
    // Made now when the file has none yet (an older file's first write).
    if (!m_kept && !ensureTable(m_connection)) {
        return written;
    }
    write(m_connection, m_stored, m_id, m_table, rowId, changed, versions);
    return written + 1;
}

int RowStamp::changed()
{
    const std::optional<quint64> hash = rowHash(m_connection, m_table, m_rowId);
    if (!hash) {
        return 0;
    }
    return record(m_rowId, now(), unite({*hash}, m_versions));
}

int RowStamp::resealed()
{
    const std::optional<quint64> hash = rowHash(m_connection, m_table, m_rowId);
    if (!hash) {
        return 0;
    }
    return record(m_rowId, m_changed, unite({*hash}, m_versions));
}

int RowStamp::deleted()
{
    return record(std::nullopt, now(), m_versions);
}

} // namespace store::history
