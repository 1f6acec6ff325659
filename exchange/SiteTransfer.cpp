#include "SiteTransfer.h"

#include "Database.h"
#include "ExchangeError.h"
#include "RecordSource.h"
#include "Schema.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace exchange {

namespace {

// How often an import tells its progress.
constexpr qint64 ProgressStep = 500;

struct SiteColumns
{
    QString name;
    QString address;
    QString description;
};

SiteColumns siteColumns(store::Database& database)
{
    const QStringList columns = database.columns(store::schema::SiteTable);
    auto find = [&columns](const char* wanted) {
        for (const QString& c : columns) {
            if (c.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0) {
                return c;
            }
        }
        throw ExchangeError(
            QStringLiteral("The site table has no field %1.").arg(QLatin1String(wanted)));
    };
    return {find("Name"), find("Address"), find("Description")};
}

bool hasControlCharacters(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    });
}

bool isScript(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon <= 0) {
        return false;
    }
    const QString scheme = address.left(colon).toLower();
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript") ||
           scheme == QLatin1String("data");
}

QString folded(const QStringList& parts)
{
    return store::foldCase(parts.join(u'/'));
}

// The names of one title's bookmarks when they are in more than one folder: the fewest
// innermost folders that give each folder a name of its own, letter case ignored.
void nameByFolders(const std::vector<const Bookmark*>& group,
                   const QHash<const Bookmark*, QString>& titles,
                   QHash<const Bookmark*, QString>& names)
{
    qsizetype depth = 0;
    QSet<QString> folders;
    for (const Bookmark* b : group) {
        depth = std::max(depth, b->folders.size());
        folders.insert(folded(b->folders));
    }
    auto nameAt = [&titles](const Bookmark* b, qsizetype k) {
        const QStringList inner = b->folders.mid(std::max<qsizetype>(0, b->folders.size() - k));
        const QString title = titles.value(b);
        return inner.isEmpty() ? title : inner.join(u'/') + u'/' + title;
    };
    qsizetype chosen = depth;
    for (qsizetype k = 1; k < depth; ++k) {
        QHash<QString, QString> nameOfFolder;
        bool distinct = true;
        QSet<QString> seen;
        for (const Bookmark* b : group) {
            const QString folder = folded(b->folders);
            if (nameOfFolder.contains(folder)) {
                continue;
            }
            const QString name = store::foldCase(nameAt(b, k));
            nameOfFolder.insert(folder, name);
            if (seen.contains(name)) {
                distinct = false;
                break;
            }
            seen.insert(name);
        }
        if (distinct) {
            chosen = k;
            break;
        }
    }
    for (const Bookmark* b : group) {
        names.insert(b, nameAt(b, chosen));
    }
}

} // namespace

ImportReport importBookmarks(store::Database& database, const std::vector<Bookmark>& bookmarks,
                             const Progress& progress)
{
    const SiteColumns columns = siteColumns(database);
    const QString table = store::quoteName(store::schema::SiteTable);
    ImportReport report;

    // The links that can be sites, grouped by title as the store compares names.
    std::vector<const Bookmark*> usable;
    QHash<QString, std::vector<const Bookmark*>> byTitle;
    QHash<const Bookmark*, QString> titles;
    for (const Bookmark& b : bookmarks) {
        const QString title = b.title.isEmpty() ? b.address : b.title;
        if (!b.hasAddress) {
            report.skipped.append({b.line, title, reason::NoAddress});
        } else if (hasControlCharacters(b.address)) {
            report.skipped.append({b.line, title, reason::ControlCharacters});
        } else if (isScript(b.address)) {
            report.skipped.append({b.line, title, reason::Script});
        } else {
            usable.push_back(&b);
            titles.insert(&b, title);
            byTitle[store::foldCase(title)].push_back(&b);
        }
    }
    QHash<const Bookmark*, QString> names;
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        const std::vector<const Bookmark*>& group = it.value();
        const QString first = folded(group.front()->folders);
        const bool oneFolder = std::all_of(group.begin(), group.end(), [&first](const Bookmark* b) {
            return folded(b->folders) == first;
        });
        if (oneFolder) {
            for (const Bookmark* b : group) {
                names.insert(b, titles.value(b));
            }
        } else {
            nameByFolders(group, titles, names);
        }
    }

    store::Connection& db = database.connection();
    store::Transaction transaction(db);
    // Read inside the transaction, so that no other writer adds a name in between.
    QSet<QString> taken;
    {
        store::Statement st = db.prepare(
            QStringLiteral("SELECT %1 FROM %2").arg(store::quoteName(columns.name), table));
        while (st.step()) {
            if (const store::Value name = st.text(0)) {
                taken.insert(store::foldCase(*name));
            }
        }
    }
    QHash<QString, const Bookmark*> added;
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO %1(%2, %3, %4) VALUES(?1, ?2, ?3)")
            .arg(table, store::quoteName(columns.name), store::quoteName(columns.address),
                 store::quoteName(columns.description)));
    const qint64 total = qint64(usable.size());
    qint64 done = 0;
    for (const Bookmark* b : usable) {
        if (progress && done % ProgressStep == 0 && !progress(done, total)) {
            report.cancelled = true;
            report.added = 0;
            return report;
        }
        ++done;
        const QString name = names.value(b);
        const QString key = store::foldCase(name);
        if (taken.contains(key)) {
            report.skipped.append({b->line, name, reason::NameTaken});
            continue;
        }
        if (const Bookmark* earlier = added.value(key)) {
            const bool sameFolder = folded(earlier->folders) == folded(b->folders);
            report.skipped.append(
                {b->line, name, sameFolder ? reason::SameFolder : reason::NameEarlier});
            continue;
        }
        insert.bind(1, store::Value(name))
            .bind(2, store::Value(b->address))
            .bind(3, store::Value(b->description));
        (void)insert.step();
        insert.reset();
        added.insert(key, b);
        ++report.added;
    }
    if (progress && !progress(total, total)) {
        report.cancelled = true;
        report.added = 0;
        return report;
    }
    transaction.commit();
    std::sort(report.skipped.begin(), report.skipped.end(),
              [](const Skipped& a, const Skipped& b) { return a.line < b.line; });
    return report;
}

std::vector<SiteRecord> readSites(store::Database& database)
{
    const SiteColumns columns = siteColumns(database);
    const QString rowId = database.rowIdName(store::schema::SiteTable);
    store::Statement st = database.connection().prepare(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
            .arg(store::quoteName(columns.name), store::quoteName(columns.address),
                 store::quoteName(columns.description), store::quoteName(store::schema::SiteTable),
                 rowId));
    std::vector<SiteRecord> sites;
    while (st.step()) {
        sites.push_back({st.text(0), st.text(1), st.text(2)});
    }
    return sites;
}

} // namespace exchange
