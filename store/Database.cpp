#include "Database.h"

#include <QFileInfo>
#include <sqlite3.h>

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

} // namespace

QString foldCase(const QString& text) { return text.toCaseFolded(); }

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
    // Reading the schema tells at once whether the file is a database at all.
    Statement probe = connection.prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    (void)probe.step();
    return std::unique_ptr<Database>(new Database(path, std::move(connection)));
}

Database::Database(QString path, Connection connection)
    : m_path(std::move(path)), m_connection(std::move(connection))
{
}

Database::~Database() = default;

bool Database::hasTable(const QString& table)
{
    Statement st = m_connection.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE"));
    st.bind(1, Value(table));
    return st.step();
}

QStringList Database::columns(const QString& table)
{
    const QString key = table.toLower();
    if (auto it = m_columns.constFind(key); it != m_columns.constEnd()) {
        return *it;
    }
    if (!hasTable(table)) {
        throw StoreError(QStringLiteral("The table '%1' does not exist in '%2'.").arg(table, m_path));
    }
    // Selecting the row id tells a table without row ids (or a view) from an ordinary one.
    Statement st = m_connection.prepare(
        QStringLiteral("SELECT rowid, * FROM %1 LIMIT 0").arg(quoteName(table)));
    QStringList names;
    for (int c = 1; c < st.columnCount(); ++c) {
        names << st.columnName(c);
    }
    m_columns.insert(key, names);
    return names;
}

QString Database::codecKey(const QString& table, const QString& field)
{
    return table.toLower() + u'.' + field.toLower();
}

void Database::setCodec(const QString& table, const QString& field, std::shared_ptr<FieldCodec> codec)
{
    m_codecs.insert(codecKey(table, field), std::move(codec));
}

FieldCodec* Database::codec(const QString& table, const QString& field) const
{
    auto it = m_codecs.constFind(codecKey(table, field));
    return it == m_codecs.constEnd() ? nullptr : it->get();
}

} // namespace store
