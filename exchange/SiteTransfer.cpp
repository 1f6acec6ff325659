#include "SiteTransfer.h"

#include "Database.h"
#include "ExchangeError.h"
#include "History.h"
#include "OwnerOnlyFile.h"
#include "RecordSource.h"
#include "Schema.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <optional>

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

// The longest name an import gives a site: longer ones are shortened with "…".
constexpr qsizetype MaxName = 255;
// More folders than this never fit in a name of MaxName characters (each takes a letter and a
// slash at least), so telling folders apart never looks further up than this.
constexpr qsizetype MaxFolders = MaxName / 2;
// Every folder: the name takes as many as there are.
constexpr qsizetype AllFolders = std::numeric_limits<qsizetype>::max();
const QString Ellipsis = QStringLiteral("\u2026");

// Tells the progress after every ProgressStep units of work, and whether to go on.
class Meter
{
public:
    Meter(const Progress& progress, qint64 total) : m_progress(progress), m_total(total) {}

    // Spends `work` more units, `done` of the total being finished; false to cancel.
    bool spend(qint64 done, qint64 work = 1)
    {
        m_work += work;
        if (!m_progress || m_work < m_next) {
            return true;
        }
        m_next = m_work + ProgressStep;
        return m_progress(std::min(done, m_total), m_total);
    }

    bool finish() { return !m_progress || m_progress(m_total, m_total); }

private:
    const Progress& m_progress;
    qint64 m_total;
    qint64 m_work = 0;
    qint64 m_next = 0;
};

quint64 pairKey(int high, int low)
{
    return (quint64(quint32(high)) << 32) | quint32(low);
}

// The number a key has, a new one (the next in line) for a new key. QHash's emplace would
// replace the number of a key it has.
template <typename Key> int numberOf(QHash<Key, int>& numbers, const Key& key)
{
    auto it = numbers.find(key);
    if (it == numbers.end()) {
        it = numbers.insert(key, int(numbers.size()));
    }
    return it.value();
}

// The folders of a file as names compare them: folders whose paths read the same, letter case
// ignored, are one path, wherever they are in the file. Each path is its innermost title and
// the path around it, so comparing paths never builds their text.
class FolderPaths
{
public:
    explicit FolderPaths(const BookmarkFile& file)
    {
        QHash<QString, int> titles;
        QHash<quint64, int> paths;
        m_ofFolder.reserve(file.folders.size());
        for (const BookmarkFolder& folder : file.folders) {
            const int parent = of(folder.parent);
            const int title = numberOf(titles, store::foldCase(folder.title));
            const int path = numberOf(paths, pairKey(parent, title));
            if (path == int(m_paths.size())) {
                m_paths.push_back({parent, title});
            }
            m_ofFolder.push_back(path);
        }
    }

    // The path of a folder of the file; -1 for the top.
    int of(int folder) const { return folder < 0 ? -1 : m_ofFolder[std::size_t(folder)]; }
    int parent(int path) const { return m_paths[std::size_t(path)].parent; }
    int title(int path) const { return m_paths[std::size_t(path)].title; }

private:
    struct Path
    {
        int parent;
        int title;
    };
    std::vector<Path> m_paths;
    std::vector<int> m_ofFolder;
};

// The fewest innermost folders that give each of these paths (all different) a name of its
// own; AllFolders when MaxFolders do not. Nothing when the progress was cancelled.
std::optional<qsizetype> foldersToTellApart(const std::vector<int>& paths,
                                            const FolderPaths& folders, Meter& meter, qint64 done,
                                            qint64 links)
{
    // The innermost k titles of each path as one number: equal numbers, equal titles.
    QHash<quint64, int> innermost;
    std::vector<int> named(paths.size(), -1);
    // The path whose title comes next into each name; -1 once the whole path is in.
    std::vector<int> next = paths;
    for (qsizetype k = 1; k <= MaxFolders; ++k) {
        QSet<int> seen;
        seen.reserve(qsizetype(paths.size()));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (next[i] >= 0) {
                named[i] = numberOf(innermost, pairKey(named[i], folders.title(next[i])));
                next[i] = folders.parent(next[i]);
            }
            seen.insert(named[i]);
        }
        if (!meter.spend(done + links * k / MaxFolders, qint64(paths.size()))) {
            return std::nullopt;
        }
        if (seen.size() == qsizetype(paths.size())) {
            return k;
        }
    }
    return AllFolders;
}

// Text cut to `room` characters with "…" in place of the rest: its start kept, or its end.
QString keepStart(const QString& text, qsizetype room)
{
    QString kept = text.left(room - 1);
    if (!kept.isEmpty() && kept.back().isHighSurrogate()) {
        kept.chop(1);
    }
    return kept + Ellipsis;
}

QString keepEnd(const QString& text, qsizetype room)
{
    QString kept = text.right(room - 1);
    if (!kept.isEmpty() && kept.front().isLowSurrogate()) {
        kept.remove(0, 1);
    }
    return Ellipsis + kept;
}

// What the naming needs of each usable link, in the file's order.
struct Candidate
{
    const Bookmark* bookmark;
    QString title;
    // The title and the name as the store compares names.
    QString foldedTitle;
    QString foldedName;
    // The folder path, as names compare them.
    int path = -1;
    // How many of its innermost folders come before the title in its name.
    qsizetype folders = 0;
    // The name by the naming rules, shortened when longer than MaxName.
    QString ruleName;
    bool shortened = false;
    // The name it gets: the rule name, or one told apart from a link that has it; empty for
    // the same bookmark as an earlier one.
    QString name;
};

// A candidate's title after its folders ("Work/Mail/Inbox") in at most `room` characters: a
// longer name keeps its end (the innermost folders and the title), a title too long on its own
// its start. The folders above what fits are never looked at.
QString nameIn(const BookmarkFile& file, const Candidate& c, qsizetype room, bool* shortened)
{
    *shortened = true;
    if (c.title.size() > room) {
        return keepStart(c.title, room);
    }
    *shortened = false;
    if (c.folders == 0) {
        return c.title;
    }
    QStringList parts;
    qsizetype length = c.title.size();
    for (int f = c.bookmark->folder; f >= 0 && parts.size() < c.folders && length <= room;
         f = file.folders[std::size_t(f)].parent) {
        parts.append(file.folders[std::size_t(f)].title);
        length += parts.back().size() + 1;
    }
    std::reverse(parts.begin(), parts.end());
    parts.append(c.title);
    const QString name = parts.join(u'/');
    if (name.size() > room) {
        *shortened = true;
        return keepEnd(name, room);
    }
    return name;
}

// The host of an address, or nothing when it names none.
QString hostOf(const QString& address)
{
    return QUrl(address).host();
}

// Names the links of each title: by the title alone when they are all in one folder, else each
// by as many of its innermost folders as tell their folders apart. False when cancelled.
bool nameByFolders(const BookmarkFile& file, std::vector<Candidate>& candidates, Meter& meter)
{
    const FolderPaths folders(file);
    QHash<QString, std::vector<int>> byTitle;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        candidates[i].path = folders.of(candidates[i].bookmark->folder);
        byTitle[candidates[i].foldedTitle].push_back(int(i));
    }
    qint64 done = 0;
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        const std::vector<int>& group = it.value();
        std::vector<int> paths;
        if (group.size() > 1) {
            QSet<int> seen;
            for (int i : group) {
                if (!seen.contains(candidates[std::size_t(i)].path)) {
                    seen.insert(candidates[std::size_t(i)].path);
                    paths.push_back(candidates[std::size_t(i)].path);
                }
            }
        }
        qsizetype k = 0;
        if (paths.size() > 1) {
            const auto tellApart =
                foldersToTellApart(paths, folders, meter, done, qint64(group.size()));
            if (!tellApart) {
                return false;
            }
            k = *tellApart;
        }
        for (int i : group) {
            Candidate& c = candidates[std::size_t(i)];
            c.folders = k;
            c.ruleName = nameIn(file, c, MaxName, &c.shortened);
            c.foldedName = c.ruleName == c.title ? c.foldedTitle : store::foldCase(c.ruleName);
        }
        done += qint64(group.size());
        if (!meter.spend(done, qint64(group.size()))) {
            return false;
        }
    }
    return true;
}

// Gives each candidate a name no other one has, letter case ignored, in the file's order: the
// rule name when it is free; for a later link of the same title and address in the same folder,
// none (it is skipped as the same bookmark); otherwise the rule name told apart by the link's
// host ("Wiki (wiki2.example.org)"), and by a number when that is taken too or the host does
// not tell it apart. No name taken this way is any link's rule name.
void tellApart(const BookmarkFile& file, std::vector<Candidate>& candidates, ImportReport& report)
{
    QSet<QString> ruleNames;
    ruleNames.reserve(qsizetype(candidates.size()));
    for (const Candidate& c : candidates) {
        ruleNames.insert(c.foldedName);
    }
    QHash<QString, const Candidate*> holders;
    holders.reserve(qsizetype(candidates.size()));
    // The folder, title and address of every link whose name an earlier one has, and of that
    // earlier one: only links of one name can be the same bookmark.
    QSet<QString> bookmarks;
    auto bookmarkOf = [](const Candidate& c) {
        return QString::number(c.path) + u'\n' + c.foldedTitle + u'\n' + c.bookmark->address;
    };
    // The number each told-apart name tries next, by the rule name and host it is made of.
    QHash<QString, int> numbers;
    for (Candidate& c : candidates) {
        const auto holder = holders.constFind(c.foldedName);
        if (holder == holders.constEnd()) {
            c.name = c.ruleName;
            holders.insert(c.foldedName, &c);
            continue;
        }
        bookmarks.insert(bookmarkOf(**holder));
        const QString bookmark = bookmarkOf(c);
        if (bookmarks.contains(bookmark)) {
            report.skipped.append({c.bookmark->line, c.ruleName, reason::SameFolder});
            continue;
        }
        bookmarks.insert(bookmark);
        QString host = hostOf(c.bookmark->address);
        if (host.size() > MaxName / 2 ||
            host.compare(hostOf((*holder)->bookmark->address), Qt::CaseInsensitive) == 0) {
            host.clear();
        }
        int& number = numbers[c.foldedName + u'\n' + host];
        for (;;) {
            ++number;
            if (host.isEmpty() && number == 1) {
                continue;
            }
            const QString suffix = host.isEmpty() ? QStringLiteral(" (%1)").arg(number)
                                   : number == 1
                                       ? QStringLiteral(" (%1)").arg(host)
                                       : QStringLiteral(" (%1, %2)").arg(host).arg(number);
            bool shortened = false;
            c.name = nameIn(file, c, MaxName - suffix.size(), &shortened) + suffix;
            c.foldedName = store::foldCase(c.name);
            if (!ruleNames.contains(c.foldedName) && !holders.contains(c.foldedName)) {
                holders.insert(c.foldedName, &c);
                break;
            }
        }
    }
}

} // namespace

ImportReport importBookmarks(store::Database& database, const BookmarkFile& file,
                             const Progress& progress)
{
    const SiteColumns columns = siteColumns(database);
    const QString table = store::quoteName(store::schema::SiteTable);
    ImportReport report;

    // The links that can be sites.
    std::vector<Candidate> candidates;
    candidates.reserve(file.bookmarks.size());
    for (const Bookmark& b : file.bookmarks) {
        const QString title = b.title.isEmpty() ? b.address : b.title;
        if (!b.hasAddress) {
            report.skipped.append({b.line, title, reason::NoAddress});
        } else if (title.isEmpty()) {
            report.skipped.append({b.line, title, reason::NoSite});
        } else if (hasControlCharacters(b.address)) {
            report.skipped.append({b.line, title, reason::ControlCharacters});
        } else if (isScript(b.address)) {
            report.skipped.append({b.line, title, reason::Script});
        } else if (isBrowserQuery(b.address)) {
            report.skipped.append({b.line, title, reason::BrowserQuery});
        } else {
            candidates.push_back(
                {&b, title, store::foldCase(title), QString(), -1, 0, QString(), false, QString()});
        }
    }
    // Each link is counted twice: once named, once stored.
    const qint64 total = 2 * qint64(candidates.size());
    Meter meter(progress, total);
    if (!nameByFolders(file, candidates, meter)) {
        report.cancel();
        return report;
    }
    tellApart(file, candidates, report);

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
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO %1(%2, %3, %4) VALUES(?1, ?2, ?3)")
            .arg(table, store::quoteName(columns.name), store::quoteName(columns.address),
                 store::quoteName(columns.description)));
    qint64 done = qint64(candidates.size());
    for (const Candidate& c : candidates) {
        if (!meter.spend(done++)) {
            report.cancel();
            return report;
        }
        if (c.name.isEmpty()) {
            continue;
        }
        if (taken.contains(c.foldedName)) {
            report.skipped.append({c.bookmark->line, c.name, reason::NameTaken});
            continue;
        }
        insert.bind(1, store::Value(c.name))
            .bind(2, store::Value(c.bookmark->address))
            .bind(3, store::Value(c.bookmark->description));
        (void)insert.step();
        insert.reset();
        ++report.added;
        if (c.name != c.ruleName || c.shortened) {
            report.renamed.append({c.bookmark->line, c.title, c.name});
        }
        if (c.bookmark->hasTags) {
            report.countNotKept(QStringLiteral("tags"));
        }
        if (c.bookmark->hasKeyword) {
            report.countNotKept(QStringLiteral("keywords"));
        }
    }
    if (!meter.finish()) {
        report.cancel();
        return report;
    }
    (void)store::history::addedTogether(db, store::schema::SiteTable, db.lastInsertRowId(),
                                        report.added);
    transaction.commit();
    report.sortSkipped();
    return report;
}

WrittenBookmarks exportBookmarks(store::Database& database, const QString& path)
{
    const SiteColumns columns = siteColumns(database);
    const QString rowId = database.rowIdName(store::schema::SiteTable);
    store::Statement st = database.connection().prepare(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
            .arg(store::quoteName(columns.name), store::quoteName(columns.address),
                 store::quoteName(columns.description), store::quoteName(store::schema::SiteTable),
                 rowId));
    WholeFile file(path);
    BookmarkWriter writer([&file](QByteArrayView bytes) { file.write(bytes); });
    while (st.step()) {
        writer.add({st.text(0), st.text(1), st.text(2)});
    }
    const WrittenBookmarks written = writer.finish();
    file.commit();
    return written;
}

} // namespace exchange
