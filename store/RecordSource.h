#pragma once

#include <QString>
#include <vector>

namespace store {

// Where a result set's records come from: a whole table, the records of a table whose field
// matches a pattern, or the records of a table with chosen row ids. In a pattern `*` stands for any
// run of characters and `?` for one character; every other character stands for itself, and letter
// case is ignored. The pattern is bound as a value, so no text can change what the statement does.
struct RecordSource
{
    QString table;
    QString field; // empty for a whole table
    // The pattern; for chosen row ids, their list (in JSON), bound as one value.
    QString pattern;
    bool byRowIds = false;

    static RecordSource fromTable(const QString& table) { return {table, {}, {}}; }
    static RecordSource whereLike(const QString& table, const QString& field,
                                  const QString& pattern)
    {
        return {table, field, pattern};
    }
    // In the table's own order, whatever the order of the list.
    static RecordSource withRowIds(const QString& table, const std::vector<qint64>& rowIds);
    bool isSearch() const { return !field.isEmpty() || byRowIds; }
    bool operator==(const RecordSource&) const = default;
};

// A pattern made ready for matching many texts: folded as the store folds, its wildcards kept.
// The store matches in its own code rather than with SQL's LIKE, which ends a text at its first
// NUL character and so would miss what a name from another tool holds after one.
class SearchPattern
{
public:
    explicit SearchPattern(const QString& pattern);
    // Whether the whole text matches the pattern, letter case ignored.
    bool matches(const QString& text) const;
    bool matchesUtf8(const char* text, int size) const;
    // The same for text folded already, as UTF-8.
    bool matchesFolded(const char* text, int size) const;
    // The longest run of the folded pattern without a wildcard, as UTF-8: every text that
    // matches holds it, folded.
    QByteArray longestRun() const;

private:
    template <typename Text> bool matchFolded(const Text& text) const;

    // Code points of the folded pattern; `*` and `?` are the wildcards (folding makes neither).
    std::vector<char32_t> m_chars;
};

class Connection;
// Makes wildcard_match(text, pattern) known to the connection: 1 when the text matches the
// search pattern, 0 when it does not or either is null. Throws StoreError.
void registerWildcardMatch(Connection& connection);

// Quotes a table or field name for SQL; names come from the program or from the file.
QString quoteName(const QString& name);

// The name by which the row ids of a table are reached in SQL: "rowid", or "_rowid_" or "oid"
// when a column already has that name. Throws StoreError when the columns hide all three or
// there is no such table.
QString rowIdName(Connection& connection, const QString& table);

} // namespace store
