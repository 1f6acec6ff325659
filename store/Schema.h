#pragma once

#include <QString>

namespace store {

// The tables the program knows: the site table, whose Name must be unique ignoring letter
// case, and the password table. Files made by other tools may lack our constraints; the
// store checks the rule itself on every write.
namespace schema {

// Constant expressions, so that no file that includes this builds them at start-up and no
// program carries the names it does not use.
inline constexpr QLatin1String SiteTable{"WWW"};
inline constexpr QLatin1String SiteName{"Name"};
inline constexpr QLatin1String SiteAddress{"Address"};
inline constexpr QLatin1String SiteDescription{"Description"};
inline constexpr QLatin1String PasswordTable{"PASS"};
inline constexpr QLatin1String LoginSite{"site"};
inline constexpr QLatin1String LoginUser{"user"};
inline constexpr QLatin1String LoginPassword{"password"};
// The field whose values no two records of the site table share, letter case ignored.
inline constexpr QLatin1String UniqueField = SiteName;

// Makes a new database file with both tables, empty; throws StoreError.
void createDatabase(const QString& path);

// What the user is told when an edit of a record of the table was not saved because the record
// was changed elsewhere since it was shown.
QString changedElsewhereText(const QString& table);

// Whether a field of a table must be unique ignoring letter case.
bool isUniqueIgnoringCase(const QString& table, const QString& field);
// The field of a table that must be unique ignoring letter case, or empty when it has none.
QString uniqueField(const QString& table);

} // namespace schema
} // namespace store
