#include "Database.h"

#include "Schema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace store {

namespace {

// fold(x): the case-folded text of x, for comparisons that ignore letter case in every script.
void foldFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const QByteArray folded = foldCase(QString::fromUtf8(data, size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// foldeq(x, y): whether x and y are equal once folded; y is the same for every row. It runs on
// every row of the uniqueness check, so text that is all ASCII, nearly every name, is compared
// in place: its folding is its ASCII lower case. Other text is folded in full.
void foldEqualFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* kept = static_cast<const QByteArray*>(sqlite3_get_auxdata(context, 1));
    QByteArray local;
    if (!kept) {
        const auto* other = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        local = foldCase(QString::fromUtf8(other, sqlite3_value_bytes(argv[1]))).toUtf8();
        // SQLite may drop what it is given at once (out of memory): this call uses its own copy.
        sqlite3_set_auxdata(context, 1, new QByteArray(local),
                            [](void* p) { delete static_cast<QByteArray*>(p); });
        kept = &local;
    }
    const QByteArray& wanted = *kept;
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; ascii && i < size; ++i) {
        ascii = !(text[i] & 0x80);
    }
    if (ascii) {
        bool equal = size == wanted.size();
        for (int i = 0; equal && i < size; ++i) {
            const int c = text[i] >= 'A' && text[i] <= 'Z' ? text[i] + ('a' - 'A') : text[i];
            equal = c == static_cast<unsigned char>(wanted[i]);
        }
        sqlite3_result_int(context, equal ? 1 : 0);
        return;
    }
    const auto* data = reinterpret_cast<const char*>(text);
    sqlite3_result_int(context, foldCase(QString::fromUtf8(data, size)).toUtf8() == wanted ? 1 : 0);
}

// A file made elsewhere may be in write-ahead mode, where a commit lives in a second file
// until it is copied back: a sync program that copies the database file alone would carry a
// torn or old copy. Our files keep to the rollback journal, where the file alone holds every
// commit; such a file is switched back when no other program has it open (otherwise it is
// left as it is, to be tried at the next opening).
void leaveWriteAheadLog(Connection& connection)
{
    {
        Statement mode = connection.prepare(QStringLiteral("PRAGMA journal_mode"));
        if (!mode.step() ||
            mode.text(0).value_or(QString()).compare(u"wal", Qt::CaseInsensitive) != 0) {
            return;
        }
    }
    try {
        connection.exec("PRAGMA journal_mode = DELETE");
    } catch (const StoreError&) {
        // Another connection holds the file in write-ahead mode.
    }
}

// Whether SQLite finds the path naming another file than the one it has open (or none).
bool hasMoved(const Connection& connection)
{
    int moved = 0;
    if (sqlite3_file_control(connection.handle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) !=
        SQLITE_OK) {
        return false;
    }
    return moved != 0;
}

} // namespace

std::unique_ptr<Database> Database::open(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        throw StoreError(QStringLiteral("Could not find file '%1'.").arg(path));
    }
    if (!info.isFile()) {
        throw StoreError(QStringLiteral("'%1' is not a file.").arg(path));
    }
    Connection connection = Connection::open(path);
    if (sqlite3_create_function_v2(connection.handle(), "fold", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError(connection.errorText());
    }
    if (sqlite3_create_function_v2(connection.handle(), "foldeq", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldEqualFunction,
                                   nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError(connection.errorText());
    }
    registerWildcardMatch(connection);
    // Reading the schema tells at once whether the file is a database at all.
    {
        Statement probe = connection.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        (void)probe.step();
    }
    leaveWriteAheadLog(connection);
    // The file is open by now; its identity is read from the path after the opening, so a
    // replacement in between shows as a file that has moved, and is then never taken for the
    // one open.
    std::optional<FileIdentity> identity = fileIdentity(path);
    if (hasMoved(connection)) {
        identity.reset();
    }
    return std::unique_ptr<Database>(new Database(path, std::move(connection), identity));
}

Database::Database(QString path, Connection connection, std::optional<FileIdentity> identity)
    : m_path(std::move(path)), m_connection(std::move(connection)), m_identity(identity)
{
}

bool Database::replacedOnDisk() const
{
    const std::optional<FileIdentity> now = fileIdentity(m_path);
    if (now && m_identity) {
        return *now != *m_identity;
    }
    if (!now && m_identity) {
        // Nothing at the path: deleted for a moment, or gone; either way there is nothing new
        // to open yet.
        return false;
    }
    // No identity to compare (the platform gives none, or the file was replaced while being
    // opened): SQLite's own check of its open file against the path decides, once there is a
    // file at the path.
    return QFileInfo::exists(m_path) && hasMoved(m_connection);
}

Database::~Database()
{
    if (m_reading) {
        *m_reading->stop = true;
    }
}

bool Database::hasTable(const QString& table)
{
    Statement st = m_connection.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    st.bind(1, Value(table));
    return st.step();
}

bool Database::hasUniqueIndex(const QString& table, const QString& field)
{
    Statement indexes = m_connection.prepare(
        QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE \"unique\" AND NOT partial"));
    indexes.bind(1, Value(table));
    while (indexes.step()) {
        Statement columns = m_connection.prepare(
            QStringLiteral("SELECT group_concat(name, char(10)) FROM pragma_index_info(?1)"));
        columns.bind(1, indexes.text(0));
        if (columns.step() &&
            columns.text(0).value_or(QString()).compare(field, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

const Database::TableShape& Database::shape(const QString& table)
{
    const QString key = table.toLower();
    if (auto it = m_shapes.constFind(key); it != m_shapes.constEnd()) {
        return *it;
    }
    if (!hasTable(table)) {
        throw StoreError(
            QStringLiteral("The table '%1' does not exist in '%2'.").arg(table, m_path));
    }
    // A view has row ids of a sort (null ones); its records could be listed but never read,
    // changed or deleted one by one.
    Statement kind = m_connection.prepare(QStringLiteral(
        "SELECT type, sql FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 "
        "COLLATE NOCASE"));
    kind.bind(1, Value(table));
    if (kind.step() && kind.text(0) == QStringLiteral("view")) {
        throw StoreError(QStringLiteral("'%1' in '%2' is a view, not a table: its records cannot "
                                        "be changed.")
                             .arg(table, m_path));
    }
    // A virtual table's records are whatever its module makes of them, and the module reads
    // and writes tables of the file that the program never shows.
    // The pattern is compiled only for a statement that names the word at all, which an
    // ordinary table's seldom does: opening a file is part of every start.
    const QString created = kind.text(1).value_or(QString());
    static const QRegularExpression virtualTable(QStringLiteral("^\\s*CREATE\\s+VIRTUAL\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (created.contains(u"virtual", Qt::CaseInsensitive) &&
        virtualTable.match(created).hasMatch()) {
        throw StoreError(QStringLiteral("'%1' in '%2' is a virtual table, not a table of records: "
                                        "it is not opened.")
                             .arg(table, m_path));
    }
    TableShape shape;
    {
        Statement st =
            m_connection.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(table)));
        for (int c = 0; c < st.columnCount(); ++c) {
            shape.columns << st.columnName(c);
        }
    }
    shape.rowId = store::rowIdName(m_connection, table);
    // Selecting the row id tells a table without row ids (or a view) from an ordinary one.
    (void)m_connection.prepare(
        QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(shape.rowId, quoteName(table)));
    return *m_shapes.insert(key, shape);
}

QStringList Database::columns(const QString& table)
{
    return shape(table).columns;
}

QString Database::rowIdName(const QString& table)
{
    return shape(table).rowId;
}

QString Database::codecKey(const QString& table, const QString& field)
{
    return table.toLower() + u'.' + field.toLower();
}

void Database::setCodec(const QString& table, const QString& field,
                        std::shared_ptr<FieldCodec> codec)
{
    m_codecs.insert(codecKey(table, field), std::move(codec));
}

FieldCodec* Database::codec(const QString& table, const QString& field) const
{
    auto it = m_codecs.constFind(codecKey(table, field));
    return it == m_codecs.constEnd() ? nullptr : it->get();
}

FileMark Database::mark()
{
    return {m_connection.dataVersion(), m_connection.totalChanges()};
}

bool Database::mirrorable(const QString& table)
{
    Statement st = m_connection.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' OR (type = 'table' AND name = ?1 "
        "COLLATE NOCASE AND sql LIKE '%replace%') LIMIT 1"));
    st.bind(1, Value(table));
    return !st.step();
}

std::shared_ptr<std::vector<qint64>> Database::knownRowIds(const QString& table)
{
    const auto it = m_mirrors.constFind(table.toLower());
    if (it == m_mirrors.constEnd() || !it->rowIds || it->mark != mark()) {
        return nullptr;
    }
    return it->rowIds;
}

bool Database::keeps(const QString& table, const std::shared_ptr<std::vector<qint64>>& rowIds) const
{
    const auto it = m_mirrors.constFind(table.toLower());
    return rowIds && it != m_mirrors.constEnd() && it->rowIds == rowIds;
}

void Database::rememberWalk(const QString& table, const FileMark& before,
                            std::shared_ptr<std::vector<qint64>> rowIds,
                            std::optional<FoldedNames> folded, std::shared_ptr<NameText> text,
                            const QString& field)
{
    const QString key = table.toLower();
    // A change by anyone during the walk may or may not be in what it read.
    if (mark() != before || !mirrorable(table)) {
        m_mirrors.remove(key);
        return;
    }
    TableMirror& mirror = m_mirrors[key];
    if (mirror.mark != before) {
        mirror = TableMirror{before, nullptr, std::nullopt, nullptr, {}};
    }
    if (rowIds) {
        mirror.rowIds = std::move(rowIds);
    }
    if (folded) {
        mirror.folded = std::move(folded);
    }
    if (text && text->complete()) {
        mirror.text = std::move(text);
        mirror.textField = field.toLower();
    }
}

namespace {

// The names of a table's field in row id order, read in slices of short read transactions;
// null when stopped or when the file cannot be read.
std::shared_ptr<NameText> readSearchNames(const QString& path, const QString& sql,
                                          const std::shared_ptr<std::atomic<bool>>& stop)
{
    try {
        Connection connection = Connection::open(path);
        auto text = std::make_shared<NameText>();
        Statement st = connection.prepare(sql);
        qint64 after = std::numeric_limits<qint64>::min();
        for (;;) {
            st.reset();
            st.bind(1, after);
            int rows = 0;
            while (st.step()) {
                after = st.integer(0);
                text->addUtf8(after, st.utf8(1));
                ++rows;
            }
            if (*stop || !text->complete()) {
                return nullptr;
            }
            if (rows == 0) {
                return text;
            }
        }
    } catch (...) {
        return nullptr;
    }
}

} // namespace

void Database::keepForSearch(const QString& table)
{
    // Only the unique field's names are followed through this connection's own writes
    // (followWrite), so only they can be kept.
    const QString field = schema::uniqueField(table);
    if (field.isEmpty()) {
        return;
    }
    settleSearchNames(false);
    const QString key = table.toLower();
    const FileMark now = mark();
    if (const auto it = m_mirrors.constFind(key); it != m_mirrors.constEnd() && it->mark == now &&
                                                  it->text && it->textField == field.toLower()) {
        return;
    }
    if (m_reading && m_reading->before == now && m_reading->table.toLower() == key &&
        m_reading->field.toLower() == field.toLower()) {
        return;
    }
    if (!mirrorable(table)) {
        return;
    }
    if (m_reading) {
        *m_reading->stop = true;
        m_reading.reset();
    }
    const QString sql =
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL AND %1 > ?1 ORDER BY %1 "
                       "LIMIT 20000")
            .arg(rowIdName(table), quoteName(field), quoteName(table));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    try {
        m_reading = SearchNames{table, field, now, stop,
                                std::async(std::launch::async, readSearchNames, m_path, sql, stop)};
    } catch (const std::system_error&) {
        // No thread to be had: searches read the file.
    }
}

void Database::settleSearchNames(bool wait)
{
    if (!m_reading) {
        return;
    }
    if (mark() != m_reading->before) {
        // The file changed since the reading began: what it reads is not kept.
        *m_reading->stop = true;
        m_reading.reset();
        return;
    }
    if (!wait && m_reading->text.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    SearchNames reading = std::move(*m_reading);
    m_reading.reset();
    if (std::shared_ptr<NameText> text = reading.text.get()) {
        rememberWalk(reading.table, reading.before, nullptr, std::nullopt, std::move(text),
                     reading.field);
    }
}

std::optional<std::vector<qint64>> Database::matchKept(const QString& table, const QString& field,
                                                       const SearchPattern& pattern)
{
    settleSearchNames(true);
    const auto it = m_mirrors.constFind(table.toLower());
    if (it == m_mirrors.constEnd() || !it->text || it->textField != field.toLower() ||
        it->mark != mark()) {
        return std::nullopt;
    }
    return it->text->matching(pattern);
}

void Database::offerWalkAhead(std::unique_ptr<WalkAhead> ahead)
{
    m_ahead = std::move(ahead);
}

std::optional<WalkAhead::Walk> Database::takeWalkAhead(const QString& table, const QString& field)
{
    const std::unique_ptr<WalkAhead> ahead = std::move(m_ahead);
    return ahead ? ahead->take(m_path, table, field) : std::nullopt;
}

const FoldedNames& Database::foldedNames(const QString& table, const QString& field)
{
    const QString key = table.toLower();
    const FileMark now = mark();
    if (const auto it = m_mirrors.constFind(key);
        it != m_mirrors.constEnd() && it->mark == now && it->folded) {
        return *it->folded;
    }
    FoldedNames folded;
    Statement st =
        m_connection.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                                 .arg(rowIdName(table), quoteName(field), quoteName(table)));
    while (st.step()) {
        folded.addUtf8(st.integer(0), st.utf8(1));
    }
    rememberWalk(table, now, nullptr, folded);
    if (const auto it = m_mirrors.constFind(key); it != m_mirrors.constEnd() && it->folded) {
        return *it->folded;
    }
    m_unkeptNames = std::move(folded);
    return m_unkeptNames;
}

void Database::followWrite(const QString& table, const FileMark& before, const RowWrite& write,
                           const std::shared_ptr<std::vector<qint64>>& writerRowIds)
{
    const FileMark now = mark();
    // Exactly the one row changed, and nobody else wrote: what was kept moves on with it.
    if (now.dataVersion != before.dataVersion ||
        now.totalChanges != before.totalChanges + 1 + write.historyRows) {
        m_mirrors.clear();
        return;
    }
    const QString written = table.toLower();
    for (auto it = m_mirrors.begin(); it != m_mirrors.end();) {
        if (it->mark != before) {
            it = m_mirrors.erase(it);
            continue;
        }
        it->mark = now;
        if (it.key() == written) {
            TableMirror& mirror = *it;
            if (mirror.rowIds && mirror.rowIds != writerRowIds) {
                // Another result set may still read these ids: it keeps its own copy.
                if (mirror.rowIds.use_count() > 1) {
                    mirror.rowIds = std::make_shared<std::vector<qint64>>(*mirror.rowIds);
                }
                std::vector<qint64>& ids = *mirror.rowIds;
                const auto at = std::lower_bound(ids.begin(), ids.end(), write.rowId);
                const bool present = at != ids.end() && *at == write.rowId;
                if (write.kind == RowWrite::Inserted && !present) {
                    ids.insert(at, write.rowId);
                } else if (write.kind == RowWrite::Deleted && present) {
                    ids.erase(at);
                }
            }
            if (mirror.folded) {
                if (write.kind == RowWrite::Deleted) {
                    mirror.folded->remove(write.rowId);
                } else if (write.name) {
                    mirror.folded->remove(write.rowId);
                    if (*write.name) {
                        mirror.folded->add(write.rowId, **write.name);
                    }
                }
            }
            if (mirror.text) {
                if (write.kind == RowWrite::Deleted || write.name) {
                    mirror.text->remove(write.rowId);
                }
                if (write.kind != RowWrite::Deleted && write.name && *write.name) {
                    mirror.text->add(write.rowId, **write.name);
                }
            }
        }
        ++it;
    }
}

} // namespace store
