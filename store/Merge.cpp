#include "Merge.h"

#include "Database.h"
#include "History.h"
#include "RecordSource.h"
#include "Schema.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

namespace store {

namespace {

using history::Versions;

// A row of a table as the merge knows it: by its stable id, live or deleted.
struct Entry
{
    bool live = false;
    qint64 rowId = 0;
    qint64 changed = 0;
    Versions versions;
    // Its row in this file's history table, when it has one.
    std::optional<qint64> stored;
    quint64 hash() const { return versions.isEmpty() ? 0 : versions.front(); }
    bool knows(quint64 version) const { return versions.contains(version); }
};

// One file's rows of one table, matched to its history (see History.h for the rules).
struct Side
{
    Connection* connection = nullptr;
    QString table;
    QString rowId;
    QStringList columns;
    QHash<QByteArray, Entry> entries;
    // The ids in the order the merge goes through them: live rows by row id, then the marks.
    std::vector<QByteArray> order;
};

struct TableRow
{
    qint64 rowId;
    quint64 hash;
};

struct HistoryRow
{
    qint64 stored;
    QByteArray id;
    std::optional<qint64> rowId;
    qint64 changed;
    Versions versions;
};

qint64 writtenAt(const QString& path)
{
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

Side readSide(Connection& connection, const QString& table, const QStringList& columns,
              qint64 written)
{
    Side side;
    side.connection = &connection;
    side.table = table;
    side.rowId = rowIdName(connection, table);
    side.columns = columns;
    ReadTransaction read(connection);
    std::vector<TableRow> rows;
    {
        Statement st = connection.prepare(
            QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(side.rowId, quoteName(table)));
        const int count = st.columnCount();
        while (st.step()) {
            rows.push_back({st.integer(0), history::contentHash(st, 1, count)});
        }
    }
    std::vector<HistoryRow> stamped;
    if (history::hasTable(connection)) {
        Statement st = connection.prepare(QStringLiteral(
            "SELECT rowid, id, row, changed, versions FROM drovemark_history WHERE tbl = ?1 "
            "COLLATE NOCASE"));
        st.bind(1, Value(table));
        while (st.step()) {
            const QByteArrayView id = st.bytes(1);
            HistoryRow h{st.integer(0), QByteArray(id.data(), id.size()), std::nullopt,
                         st.integer(3), history::unpackVersions(st.bytes(4))};
            if (!st.isNull(2)) {
                h.rowId = st.integer(2);
            }
            if (!h.versions.isEmpty()) {
                stamped.push_back(std::move(h));
            }
        }
    }
    std::vector<bool> claimed(rows.size(), false);
    const auto indexOf = [&rows](qint64 rowId) -> qsizetype {
        const auto at = std::lower_bound(rows.begin(), rows.end(), rowId,
                                         [](const TableRow& r, qint64 id) { return r.rowId < id; });
        return at != rows.end() && at->rowId == rowId ? at - rows.begin() : -1;
    };
    const auto claim = [&](const HistoryRow& h, qsizetype index) {
        claimed[std::size_t(index)] = true;
        side.entries.insert(
            h.id, {true, rows[std::size_t(index)].rowId, h.changed, h.versions, h.stored});
    };
    // A history row holds for the row at its row id while that row is its newest version.
    std::vector<const HistoryRow*> unmatched;
    for (const HistoryRow& h : stamped) {
        if (!h.rowId) {
            side.entries.insert(h.id, {false, 0, h.changed, h.versions, h.stored});
            continue;
        }
        const qsizetype index = indexOf(*h.rowId);
        if (index >= 0 && !claimed[std::size_t(index)] &&
            rows[std::size_t(index)].hash == h.versions.front()) {
            claim(h, index);
        } else {
            unmatched.push_back(&h);
        }
    }
    // Failing that, the row it knows may have been moved to another row id (another tool's
    // VACUUM); otherwise it was deleted by a program that keeps no history.
    if (!unmatched.empty()) {
        QMultiHash<quint64, qsizetype> free;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!claimed[i]) {
                free.insert(rows[i].hash, qsizetype(i));
            }
        }
        for (const HistoryRow* h : unmatched) {
            bool found = false;
            for (auto it = free.find(h->versions.front());
                 it != free.end() && it.key() == h->versions.front(); ++it) {
                if (!claimed[std::size_t(*it)]) {
                    claim(*h, *it);
                    found = true;
                    break;
                }
            }
            if (!found) {
                side.entries.insert(
                    h->id, {false, 0, std::max(h->changed, written), h->versions, h->stored});
            }
        }
    }
    // Rows without history of their own: changed when their import ran, or else when the file
    // was last written.
    const std::vector<history::Batch> batches = history::batches(connection, table);
    const auto changedAt = [&batches, written](qint64 rowId) {
        std::optional<qint64> at;
        for (const history::Batch& batch : batches) {
            if (rowId >= batch.first && rowId <= batch.last) {
                at = std::max(at.value_or(batch.changed), batch.changed);
            }
        }
        return at.value_or(written);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!claimed[i]) {
            const qint64 rowId = rows[i].rowId;
            side.entries.insert(history::derivedId(table, rowId, rows[i].hash),
                                {true,
                                 rowId,
                                 batches.empty() ? written : changedAt(rowId),
                                 {rows[i].hash},
                                 std::nullopt});
        }
    }
    // Live rows by row id, then the marks by id, so that a merge writes in one order always.
    struct Place
    {
        bool live;
        qint64 rowId;
        QByteArray id;
        bool operator<(const Place& o) const
        {
            if (live != o.live) {
                return live;
            }
            return live ? rowId < o.rowId : id < o.id;
        }
    };
    std::vector<Place> places;
    places.reserve(std::size_t(side.entries.size()));
    for (auto it = side.entries.cbegin(); it != side.entries.cend(); ++it) {
        places.push_back({it->live, it->rowId, it.key()});
    }
    std::sort(places.begin(), places.end());
    side.order.reserve(places.size());
    for (Place& place : places) {
        side.order.push_back(std::move(place.id));
    }
    return side;
}

// The stored values of a row, by column.
struct RowValues
{
    QStringList columns;
    std::vector<StoredValue> values;
    Value text(const QString& column) const
    {
        const qsizetype at = indexOf(column);
        return at < 0 ? Value() : values[std::size_t(at)].text();
    }
    qsizetype indexOf(const QString& column) const
    {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].compare(column, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    }
};

RowValues readRow(const Side& side, qint64 rowId)
{
    QStringList names;
    for (const QString& column : side.columns) {
        names << quoteName(column);
    }
    CachedStatement st = side.connection->prepareCached(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
            .arg(names.join(u','), quoteName(side.table), side.rowId));
    st->bind(1, rowId);
    if (!st->step()) {
        throw StoreError(QStringLiteral("A row of %1 could not be read again during the merge.")
                             .arg(side.table));
    }
    RowValues row{side.columns, {}};
    for (int c = 0; c < side.columns.size(); ++c) {
        row.values.push_back(st->stored(c));
    }
    return row;
}

bool isSiteTable(const QString& table)
{
    return table.compare(schema::SiteTable, Qt::CaseInsensitive) == 0;
}

bool isPasswordTable(const QString& table)
{
    return table.compare(schema::PasswordTable, Qt::CaseInsensitive) == 0;
}

MergedRow named(const QString& table, const RowValues& row)
{
    if (isSiteTable(table)) {
        return {table, row.text(schema::SiteName).value_or(QString()), {}};
    }
    return {table, row.text(schema::LoginSite).value_or(QString()),
            row.text(schema::LoginUser).value_or(QString())};
}

// The merge of one table: decides each row, then writes what the copy brings in.
class TableMerge
{
public:
    TableMerge(Side& here, Side& copy, const Reseal& reseal, MergeReport& report)
        : m_here(here), m_copy(copy), m_reseal(reseal), m_report(report),
          m_site(isSiteTable(here.table))
    {
    }

    void run()
    {
        if (m_site) {
            readNames();
        }
        // The copy's deletes go first, so that the names they free are free for the rows that
        // come in.
        QSet<QByteArray> removed;
        for (const QByteArray& id : m_here.order) {
            const Entry& h = *m_here.entries.constFind(id);
            const auto c = m_copy.entries.constFind(id);
            if (h.live && c != m_copy.entries.constEnd() && !c->live && c->knows(h.hash())) {
                removeHere(id, h, *c);
                removed.insert(id);
            }
        }
        for (const QByteArray& id : m_here.order) {
            if (removed.contains(id)) {
                continue;
            }
            const Entry& h = *m_here.entries.constFind(id);
            const auto c = m_copy.entries.constFind(id);
            decide(id, &h, c == m_copy.entries.constEnd() ? nullptr : &*c);
        }
        for (const QByteArray& id : m_copy.order) {
            if (!m_here.entries.contains(id)) {
                decide(id, nullptr, &*m_copy.entries.constFind(id));
            }
        }
    }

private:
    void readNames()
    {
        Statement st = m_here.connection->prepare(
            QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL")
                .arg(m_here.rowId, quoteName(schema::SiteName), quoteName(m_here.table)));
        while (st.step()) {
            m_nameOf.insert(st.integer(0), foldCase(*st.text(1)));
            ++m_taken[m_nameOf.value(st.integer(0))];
        }
    }

    void release(qint64 rowId)
    {
        if (const auto it = m_nameOf.constFind(rowId); it != m_nameOf.constEnd()) {
            if (--m_taken[*it] <= 0) {
                m_taken.remove(*it);
            }
            m_nameOf.erase(it);
        }
    }

    // The site name a row brought in takes: its own unless another row holds it.
    QString claimName(const QString& name, const QString& address)
    {
        const QString chosen = uniqueSiteName(name, address, [this](const QString& candidate) {
            return m_taken.contains(foldCase(candidate));
        });
        ++m_taken[foldCase(chosen)];
        return chosen;
    }

    static bool later(const Entry& a, const Entry& b)
    {
        return a.changed != b.changed ? a.changed > b.changed : a.hash() > b.hash();
    }

    void decide(const QByteArray& id, const Entry* h, const Entry* c)
    {
        if (h && h->live && c && c->live) {
            if (h->hash() == c->hash() || h->knows(c->hash())) {
                if (h->hash() != c->hash()) {
                    m_report.here.changed << named(m_here.table, readRow(m_here, h->rowId));
                }
            } else if (c->knows(h->hash())) {
                takeChange(id, *h, *c);
                m_report.copy.changed << m_lastNamed;
            } else {
                conflict(id, *h, *c);
            }
        } else if (h && h->live) {
            if (!c) {
                m_report.here.added << named(m_here.table, readRow(m_here, h->rowId));
            } else if (c->knows(h->hash())) {
                removeHere(id, *h, *c);
            } else {
                m_report.here.changed << named(m_here.table, readRow(m_here, h->rowId));
            }
        } else if (c && c->live) {
            if (!h) {
                bringIn(id, std::nullopt, *c, c->versions, std::nullopt);
                m_report.copy.added << m_lastNamed;
            } else if (h->knows(c->hash())) {
                m_report.here.deleted << named(m_here.table, readRow(m_copy, c->rowId));
            } else {
                bringIn(id, h->stored, *c, history::unite(c->versions, h->versions), std::nullopt);
                m_report.copy.changed << m_lastNamed;
            }
        }
    }

    // The copy's values of a row, ready for this file: the password sealed for it, the site
    // name told apart from those taken.
    RowValues incoming(const Entry& c, const std::optional<QString>& nameFormat)
    {
        RowValues row = readRow(m_copy, c.rowId);
        if (m_reseal && isPasswordTable(m_here.table)) {
            const qsizetype at = row.indexOf(schema::LoginPassword);
            if (at >= 0 && row.values[std::size_t(at)].text()) {
                m_override[at] = m_reseal(row.values[std::size_t(at)].text(),
                                          row.text(schema::LoginSite).value_or(QString()),
                                          row.text(schema::LoginUser).value_or(QString()));
            }
        }
        if (m_site) {
            nameRow(row, nameFormat);
        }
        return row;
    }

    void nameRow(const RowValues& row, const std::optional<QString>& nameFormat)
    {
        const qsizetype at = row.indexOf(schema::SiteName);
        const Value name = row.text(schema::SiteName);
        if (at < 0 || (!name && !nameFormat)) {
            return;
        }
        const QString base =
            nameFormat ? nameFormat->arg(name.value_or(QString())) : name.value_or(QString());
        const QString chosen = claimName(base, row.text(schema::SiteAddress).value_or(QString()));
        if (!name || chosen != *name) {
            m_override[at] = chosen;
        }
    }

    // Writes a row with the values, overridden where set, at the row id (an update) or as a
    // new row; returns its row id.
    qint64 writeRow(const RowValues& row, std::optional<qint64> rowId)
    {
        Connection& db = *m_here.connection;
        QStringList names;
        QStringList marks;
        for (int c = 0; c < row.columns.size(); ++c) {
            names << quoteName(row.columns[c]);
            marks << QStringLiteral("?%1").arg(c + 1);
        }
        QString sql;
        if (rowId) {
            QStringList sets;
            for (int c = 0; c < names.size(); ++c) {
                sets << names[c] + u'=' + marks[c];
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                      .arg(quoteName(m_here.table), sets.join(u','), m_here.rowId)
                      .arg(names.size() + 1);
        } else {
            sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                      .arg(quoteName(m_here.table), names.join(u','), marks.join(u','));
        }
        CachedStatement st = db.prepareCached(sql);
        for (int c = 0; c < row.columns.size(); ++c) {
            if (const auto it = m_override.constFind(c); it != m_override.constEnd()) {
                st->bind(c + 1, *it);
            } else {
                st->bind(c + 1, row.values[std::size_t(c)]);
            }
        }
        if (rowId) {
            st->bind(names.size() + 1, *rowId);
        }
        (void)st->step();
        m_override.clear();
        return rowId ? *rowId : db.lastInsertRowId();
    }

    // Records the row's new state in this file's history, over its history row when it has one.
    void stamp(const QByteArray& id, std::optional<qint64> over, qint64 rowId, qint64 changed,
               const Versions& known)
    {
        const std::optional<quint64> hash =
            history::rowHash(*m_here.connection, m_here.table, rowId);
        history::write(*m_here.connection, over, id, m_here.table, rowId, changed,
                       history::unite({hash.value_or(0)}, known));
    }

    void bringIn(const QByteArray& id, std::optional<qint64> over, const Entry& c,
                 const Versions& known, const std::optional<QString>& nameFormat)
    {
        const qint64 rowId = writeRow(incoming(c, nameFormat), std::nullopt);
        m_lastNamed = named(m_here.table, readRow(m_here, rowId));
        stamp(id, over, rowId, c.changed, known);
    }

    void takeChange(const QByteArray& id, const Entry& h, const Entry& c)
    {
        release(h.rowId);
        const RowValues row = incoming(c, std::nullopt);
        (void)writeRow(row, h.rowId);
        m_lastNamed = named(m_here.table, readRow(m_here, h.rowId));
        stamp(id, h.stored, h.rowId, c.changed, history::unite(c.versions, h.versions));
    }

    void removeHere(const QByteArray& id, const Entry& h, const Entry& c)
    {
        m_report.copy.deleted << named(m_here.table, readRow(m_here, h.rowId));
        release(h.rowId);
        CachedStatement st =
            m_here.connection->prepareCached(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                                 .arg(quoteName(m_here.table), m_here.rowId));
        st->bind(1, h.rowId);
        (void)st->step();
        history::write(*m_here.connection, h.stored, id, m_here.table, std::nullopt, c.changed,
                       history::unite(c.versions, h.versions));
    }

    static QString conflictFormat(qint64 changed)
    {
        const QString date =
            QDateTime::fromMSecsSinceEpoch(changed).toLocalTime().date().toString(Qt::ISODate);
        return QStringLiteral("%1 (conflict ") + date + u')';
    }

    // Both sides changed the row: the later change takes it, the earlier is kept beside it.
    void conflict(const QByteArray& id, const Entry& h, const Entry& c)
    {
        const Versions known = history::unite(h.versions, c.versions);
        const std::optional<QString> format =
            m_site ? std::optional<QString>(conflictFormat(later(c, h) ? h.changed : c.changed))
                   : std::nullopt;
        if (later(c, h)) {
            const RowValues earlier = readRow(m_here, h.rowId);
            takeChange(id, h, c);
            m_report.copy.changed << m_lastNamed;
            if (m_site) {
                nameRow(earlier, format);
            }
            const qint64 kept = writeRow(earlier, std::nullopt);
            history::write(*m_here.connection, std::nullopt,
                           history::keptId(id, h.versions.value(0)), m_here.table, kept, h.changed,
                           {history::rowHash(*m_here.connection, m_here.table, kept).value_or(0)});
            m_report.here.keptTwice << named(m_here.table, readRow(m_here, kept));
        } else {
            m_report.here.changed << named(m_here.table, readRow(m_here, h.rowId));
            // This file's row now holds a version that follows the copy's too.
            stamp(id, h.stored, h.rowId, h.changed, known);
            bringIn(history::keptId(id, c.versions.value(0)), std::nullopt, c, {}, format);
            m_report.copy.keptTwice << m_lastNamed;
        }
    }

    Side& m_here;
    Side& m_copy;
    const Reseal& m_reseal;
    MergeReport& m_report;
    const bool m_site;
    // Folded site names of this file's rows, and how many rows hold each.
    QHash<qint64, QString> m_nameOf;
    QHash<QString, int> m_taken;
    // Values that replace a row's stored ones in the next write, by column.
    QHash<qsizetype, Value> m_override;
    MergedRow m_lastNamed;
};

void pruneMarks(Connection& connection)
{
    Statement st = connection.prepare(
        QStringLiteral("DELETE FROM drovemark_history WHERE row IS NULL AND changed < ?1"));
    st.bind(1, history::now() - qint64(history::DeletedMarkDays) * 24 * 3600 * 1000);
    (void)st.step();
}

} // namespace

QString uniqueSiteName(const QString& name, const QString& address,
                       const std::function<bool(const QString&)>& isTaken)
{
    if (!isTaken(name)) {
        return name;
    }
    const QString host = QUrl(address).host();
    if (!host.isEmpty()) {
        const QString withHost = QStringLiteral("%1 (%2)").arg(name, host);
        if (!isTaken(withHost)) {
            return withHost;
        }
    }
    for (int n = 2;; ++n) {
        const QString numbered = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!isTaken(numbered)) {
            return numbered;
        }
    }
}

MergeReport mergeCopy(Database& into, const QString& copyPath, const Reseal& reseal)
{
    const std::unique_ptr<Database> copy = Database::open(copyPath);
    MergeReport report;
    Connection& here = into.connection();
    Transaction transaction(here);
    // Without a history of its own the file would take the copy's rows again at every merge.
    if (!history::ensureTable(here)) {
        throw StoreError(QStringLiteral("'%1' holds tables named as the program's change "
                                        "history that are not its own; no copy can be merged "
                                        "into it.")
                             .arg(into.path()));
    }
    for (const QString& table : {QString(schema::SiteTable), QString(schema::PasswordTable)}) {
        if (!into.hasTable(table) || !copy->hasTable(table)) {
            continue;
        }
        const QStringList columns = into.columns(table);
        const QStringList copyColumns = copy->columns(table);
        if (columns.join(u'\n').compare(copyColumns.join(u'\n'), Qt::CaseInsensitive) != 0) {
            throw StoreError(QStringLiteral("The table %1 of '%2' has other columns than this "
                                            "file's; nothing was merged.")
                                 .arg(table, copyPath));
        }
        Side mine = readSide(here, table, columns, writtenAt(into.path()));
        Side theirs = readSide(copy->connection(), table, copyColumns, writtenAt(copyPath));
        TableMerge(mine, theirs, reseal, report).run();
    }
    if (!report.unchanged()) {
        pruneMarks(here);
        transaction.commit();
    }
    return report;
}

} // namespace store
