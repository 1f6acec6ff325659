#include "CopyMerge.h"

#include "Database.h"
#include "RecordSource.h"
#include "Schema.h"

#include <QStringList>

namespace copymerge {

namespace {

QString counts(const store::MergeSide& side)
{
    return QStringLiteral("%1 added, %2 changed, %3 deleted, %4 kept twice")
        .arg(side.added.size())
        .arg(side.changed.size())
        .arg(side.deleted.size())
        .arg(side.keptTwice.size());
}

void addSide(QStringList& lines, const QString& heading, const store::MergeSide& side)
{
    lines << QStringLiteral("%1: %2.").arg(heading, counts(side));
    const std::pair<const char*, const QList<store::MergedRow>*> groups[] = {
        {"added", &side.added},
        {"changed", &side.changed},
        {"deleted", &side.deleted},
        {"kept twice", &side.keptTwice},
    };
    for (const auto& [what, rows] : groups) {
        for (const store::MergedRow& row : *rows) {
            lines << QStringLiteral("    %1: %2").arg(QLatin1String(what), rowName(row));
        }
    }
}

} // namespace

Kind kindOf(store::Database& file)
{
    const auto holdsRows = [&file](const QString& table) {
        if (!file.hasTable(table)) {
            return false;
        }
        store::Statement st = file.connection().prepare(
            QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(store::quoteName(table)));
        return st.step();
    };
    const bool sites = file.hasTable(store::schema::SiteTable);
    const bool logins = file.hasTable(store::schema::PasswordTable);
    if (logins &&
        (file.hasTable(QStringLiteral("vault")) ||
         (holdsRows(store::schema::PasswordTable) && !holdsRows(store::schema::SiteTable)))) {
        return Kind::Logins;
    }
    if (sites) {
        return Kind::Sites;
    }
    return logins ? Kind::Logins : Kind::Neither;
}

QString rowName(const store::MergedRow& row)
{
    if (row.table.compare(store::schema::PasswordTable, Qt::CaseInsensitive) == 0 &&
        !row.user.isEmpty()) {
        return QStringLiteral("%1, user %2").arg(row.name, row.user);
    }
    return row.name;
}

QString report(const store::MergeReport& report)
{
    QStringList lines;
    if (report.unchanged()) {
        lines << QStringLiteral("The copy held nothing new; this file was left as it was.");
    }
    addSide(lines, QStringLiteral("This file"), report.here);
    addSide(lines, QStringLiteral("The copy"), report.copy);
    return lines.join(u'\n');
}

QString merged(int changes, int copies)
{
    if (changes <= 0) {
        return {};
    }
    const QString what =
        changes == 1 ? QStringLiteral("1 change") : QStringLiteral("%1 changes").arg(changes);
    const QString from = copies <= 1 ? QStringLiteral("a conflicting copy")
                                     : QStringLiteral("%1 conflicting copies").arg(copies);
    return QStringLiteral("Merged %1 from %2.").arg(what, from);
}

QString summary(const store::MergeReport& report, const QString& copy, const QString& file)
{
    return QStringLiteral("Merged %1 into %2; %3.").arg(copy, file, counts(report.copy));
}

} // namespace copymerge
