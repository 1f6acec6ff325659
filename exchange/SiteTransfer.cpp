#include "SiteTransfer.h"

#include "Database.h"
#include "ExchangeError.h"
#include "History.h"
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

// The scheme of an address, in lower case; empty when it names none.
QString schemeOf(const QString& address)
{
    const qsizetype colon = address.indexOf(u':');
    return colon <= 0 ? QString() : address.left(colon).toLower();
}

// Addresses that run code in whatever page is open, or hold a page themselves: they open no
// site, and handing them to the desktop's opener would run them.
bool isScript(const QString& address)
{
    const QString scheme = schemeOf(address);
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript") ||
           scheme == QLatin1String("data");
}

// A browser's saved query ("Most Visited"), which means nothing outside that browser.
bool isBrowserQuery(const QString& address)
{
    return schemeOf(address) == QLatin1String("place");
}

QString folded(const QStringList& parts)
{
    return store::foldCase(parts.join(u'/'));
}

// What the naming needs of each usable link, by its place in the file's order.
struct Candidate
{
    const Bookmark* bookmark;
    QString title;
    // The folder path as the store compares names.
    QString folder;
    QString name;
};

// Names one title's links when they are in more than one folder: the fewest innermost folders
// that give each folder a name of its own, letter case ignored.
void nameByFolders(const std::vector<int>& group, std::vector<Candidate>& candidates)
{
    qsizetype depth = 0;
    for (int i : group) {
        depth = std::max(depth, candidates[i].bookmark->folders.size());
    }
    auto nameAt = [&candidates](int i, qsizetype k) {
        const QStringList& folders = candidates[i].bookmark->folders;
        const QStringList inner = folders.mid(std::max<qsizetype>(0, folders.size() - k));
        return inner.isEmpty() ? candidates[i].title
                               : inner.join(u'/') + u'/' + candidates[i].title;
    };
    qsizetype chosen = depth;
    for (qsizetype k = 1; k < depth; ++k) {
        QSet<QString> folders;
        QSet<QString> seen;
        bool distinct = true;
        for (int i : group) {
            if (folders.contains(candidates[i].folder)) {
                continue;
            }
            folders.insert(candidates[i].folder);
            const QString name = store::foldCase(nameAt(i, k));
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
    for (int i : group) {
        candidates[i].name = nameAt(i, chosen);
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
    std::vector<Candidate> candidates;
    candidates.reserve(bookmarks.size());
    QHash<QString, std::vector<int>> byTitle;
    for (const Bookmark& b : bookmarks) {
        const QString title = b.title.isEmpty() ? b.address : b.title;
        if (!b.hasAddress) {
            report.skipped.append({b.line, title, reason::NoAddress});
        } else if (hasControlCharacters(b.address)) {
            report.skipped.append({b.line, title, reason::ControlCharacters});
        } else if (isScript(b.address)) {
            report.skipped.append({b.line, title, reason::Script});
        } else if (isBrowserQuery(b.address)) {
            report.skipped.append({b.line, title, reason::BrowserQuery});
        } else {
            byTitle[store::foldCase(title)].push_back(int(candidates.size()));
            candidates.push_back({&b, title, folded(b.folders), title});
        }
    }
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        const std::vector<int>& group = it.value();
        const QString& first = candidates[group.front()].folder;
        if (!std::all_of(group.begin(), group.end(),
                         [&](int i) { return candidates[i].folder == first; })) {
            nameByFolders(group, candidates);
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
    // The folder of the link that took each name, for telling why a later one is skipped.
    QHash<QString, QString> added;
    added.reserve(qsizetype(candidates.size()));
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO %1(%2, %3, %4) VALUES(?1, ?2, ?3)")
            .arg(table, store::quoteName(columns.name), store::quoteName(columns.address),
                 store::quoteName(columns.description)));
    const qint64 total = qint64(candidates.size());
    qint64 done = 0;
    for (const Candidate& c : candidates) {
        if (progress && done % ProgressStep == 0 && !progress(done, total)) {
            report.cancel();
            return report;
        }
        ++done;
        const QString key = store::foldCase(c.name);
        if (taken.contains(key)) {
            report.skipped.append({c.bookmark->line, c.name, reason::NameTaken});
            continue;
        }
        if (auto earlier = added.constFind(key); earlier != added.constEnd()) {
            report.skipped.append(
                {c.bookmark->line, c.name,
                 *earlier == c.folder ? reason::SameFolder : reason::NameEarlier});
            continue;
        }
        insert.bind(1, store::Value(c.name))
            .bind(2, store::Value(c.bookmark->address))
            .bind(3, store::Value(c.bookmark->description));
        (void)insert.step();
        insert.reset();
        added.insert(key, c.folder);
        ++report.added;
    }
    if (progress && !progress(total, total)) {
        report.cancel();
        return report;
    }
    (void)store::history::addedTogether(db, store::schema::SiteTable, db.lastInsertRowId(),
                                        report.added);
    transaction.commit();
    report.sortSkipped();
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
