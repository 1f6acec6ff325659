#pragma once

#include <QString>

namespace store {

// Where a result set's records come from: a whole table, or the records of a table whose
// field matches a pattern. In a pattern `*` stands for any run of characters and `?` for one
// character; every other character stands for itself, and letter case is ignored. The pattern
// is bound as a value, so no text can change what the statement does.
struct RecordSource
{
    QString table;
    QString field;   // empty for a whole table
    QString pattern;

    static RecordSource fromTable(const QString& table) { return {table, {}, {}}; }
    static RecordSource whereLike(const QString& table, const QString& field, const QString& pattern)
    {
        return {table, field, pattern};
    }
    bool isSearch() const { return !field.isEmpty(); }
    bool operator==(const RecordSource&) const = default;
};

// The pattern as an SQL LIKE pattern with `\` as its escape character.
QString likePattern(const QString& pattern);

// Quotes a table or field name for SQL; names come from the program or from the file.
QString quoteName(const QString& name);

} // namespace store
