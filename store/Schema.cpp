#include "Schema.h"

#include "History.h"
#include "Sqlite.h"

#include <QFile>

namespace store::schema {

void createDatabase(const QString& path)
{
    if (QFile::exists(path)) {
        throw StoreError(QStringLiteral("%1: the file exists already").arg(path));
    }
    Connection connection = Connection::open(path, true);
    // NOCASE keeps the file usable by the stock sqlite3 tool; full Unicode case folding is
    // checked by the store on every write.
    connection.exec(R"(
        BEGIN;
        CREATE TABLE WWW(Name TEXT COLLATE NOCASE UNIQUE, Address TEXT, Description TEXT);
        CREATE TABLE PASS(site TEXT, user TEXT, password TEXT);)");
    (void)history::ensureTable(connection);
    connection.exec("COMMIT");
}

QString changedElsewhereText(const QString& table)
{
    if (table.compare(PasswordTable, Qt::CaseInsensitive) == 0) {
        return QStringLiteral(
            "This entry was changed elsewhere since it was shown; it was not saved.");
    }
    return QStringLiteral("This site was changed elsewhere since it was shown; it was not saved.");
}

bool isUniqueIgnoringCase(const QString& table, const QString& field)
{
    return field.compare(uniqueField(table), Qt::CaseInsensitive) == 0 && !field.isEmpty();
}

QString uniqueField(const QString& table)
{
    return table.compare(SiteTable, Qt::CaseInsensitive) == 0 ? QString(UniqueField) : QString();
}

} // namespace store::schema
