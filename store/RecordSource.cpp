#include "RecordSource.h"

#include "CaseFolding.h"
#include "StoreError.h"
#include "FoldedNames.h"
#include "Sqlite.h"

#include <QStringList>
#include <QVarLengthArray>
#include <optional>
#include <sqlite3.h>

namespace store {

namespace {

std::vector<char32_t> foldedCodePoints(const QString& text)
{
    const QList<uint> ucs4 = foldCase(text).toUcs4();
    return std::vector<char32_t>(ucs4.begin(), ucs4.end());
}

} // namespace

SearchPattern::SearchPattern(const QString& pattern)
{
    // Each run between wildcards is folded on its own, so that folding cannot move a wildcard.
    qsizetype runStart = 0;
    auto foldRun = [&](qsizetype end) {
        const std::vector<char32_t> run = foldedCodePoints(pattern.mid(runStart, end - runStart));
        m_chars.insert(m_chars.end(), run.begin(), run.end());
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'*' || pattern[i] == u'?') {
            foldRun(i);
            m_chars.push_back(char32_t(pattern[i].unicode()));
            runStart = i + 1;
        }
    }
    foldRun(pattern.size());
}

template <typename Text> bool SearchPattern::matchFolded(const Text& t) const
{
    const std::vector<char32_t>& p = m_chars;
    // Greedy matching that goes back only to the last `*`: linear in most cases, quadratic at
    // worst, never exponential whatever the pattern.
    size_t pi = 0, ti = 0, star = SIZE_MAX, starText = 0;
    while (ti < size_t(t.size())) {
        if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            starText = ti;
        } else if (pi < p.size() && (p[pi] == U'?' || p[pi] == char32_t(t[ti]))) {
            ++pi;
            ++ti;
        } else if (star != SIZE_MAX) {
            pi = star + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') {
        ++pi;
    }
    return pi == p.size();
}

bool SearchPattern::matches(const QString& text) const
{
    return matchFolded(foldedCodePoints(text));
}

bool SearchPattern::matchesUtf8(const char* text, int size) const
{
    // Nearly every name is ASCII, whose folding is its lower case: matched in place.
    QVarLengthArray<char, 256> ascii(size);
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c & 0x80) {
            return matches(QString::fromUtf8(text, size));
        }
        ascii[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return matchFolded(ascii);
}

bool SearchPattern::matchesFolded(const char* text, int size) const
{
    const QByteArrayView bytes(text, size);
    if (FoldedNames::isAscii(bytes)) {
        return matchFolded(bytes);
    }
    const QList<uint> ucs4 = QString::fromUtf8(bytes).toUcs4();
    return matchFolded(std::vector<char32_t>(ucs4.begin(), ucs4.end()));
}

QByteArray SearchPattern::longestRun() const
{
    size_t best = 0, bestSize = 0;
    for (size_t i = 0; i < m_chars.size();) {
        size_t j = i;
        while (j < m_chars.size() && m_chars[j] != U'*' && m_chars[j] != U'?') {
            ++j;
        }
        if (j - i > bestSize) {
            best = i;
            bestSize = j - i;
        }
        i = j + 1;
    }
    return QString::fromUcs4(m_chars.data() + best, qsizetype(bestSize)).toUtf8();
}

namespace {

void wildcardMatchFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The pattern is the same for every row: made ready once and kept with the statement.
    auto* pattern = static_cast<SearchPattern*>(sqlite3_get_auxdata(context, 1));
    std::optional<SearchPattern> local;
    if (!pattern) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        local.emplace(QString::fromUtf8(p, sqlite3_value_bytes(argv[1])));
        // SQLite may drop what it is given at once (out of memory): this call uses its own.
        sqlite3_set_auxdata(context, 1, new SearchPattern(*local),
                            [](void* kept) { delete static_cast<SearchPattern*>(kept); });
        pattern = &*local;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    sqlite3_result_int(context, pattern->matchesUtf8(text, sqlite3_value_bytes(argv[0])) ? 1 : 0);
}

} // namespace

RecordSource RecordSource::withRowIds(const QString& table, const std::vector<qint64>& rowIds)
{
    QStringList list;
    list.reserve(qsizetype(rowIds.size()));
    for (const qint64 id : rowIds) {
        list << QString::number(id);
    }
    RecordSource source{table, {}, QLatin1Char('[') + list.join(u',') + QLatin1Char(']')};
    source.byRowIds = true;
    return source;
}

void registerWildcardMatch(Connection& connection)
{
    if (sqlite3_create_function_v2(connection.handle(), "wildcard_match", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   wildcardMatchFunction, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw StoreError(connection.errorText());
    }
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString rowIdName(Connection& connection, const QString& table)
{
    QStringList columns;
    {
        Statement st =
            connection.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(table)));
        for (int c = 0; c < st.columnCount(); ++c) {
            columns << st.columnName(c);
        }
    }
    // A column of a file made elsewhere may be named "rowid"; the statements must then reach
    // the row ids by another of their names, or a write by row id would hit other rows.
    for (const QString& name :
         {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!columns.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    throw StoreError(QStringLiteral("The table '%1' has columns named rowid, _rowid_ and oid; "
                                    "its records cannot be told apart.")
                         .arg(table));
}

} // namespace store
