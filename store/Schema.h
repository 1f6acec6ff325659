#pragma once

#include <QString>

namespace store {

// The tables the program knows: the site table, whose Name must be unique ignoring letter
// case, and the password table. Files made by other tools may lack our constraints; the
// store checks the rule itself on every write.
namespace schema {

inline const QString SiteTable = QStringLiteral("WWW");
inline const QString PasswordTable = QStringLiteral("PASS");
inline const QString UniqueField = QStringLiteral("Name");

// Makes a new database file with both tables, empty; throws StoreError.
void createDatabase(const QString& path);

// Whether a field of a table must be unique ignoring letter case.
bool isUniqueIgnoringCase(const QString& table, const QString& field);

} // namespace schema
} // namespace store
