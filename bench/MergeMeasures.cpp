#include "MergeMeasures.h"

#include "Clock.h"
#include "Database.h"
#include "History.h"
#include "Merge.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

constexpr qint64 Sites = 100000;
// Of each side's 1 %: rows edited (the first Both of them on both sides), added and deleted.
constexpr qint64 Edited = 400;
constexpr qint64 Both = 100;
constexpr qint64 Added = 300;
constexpr qint64 Deleted = 300;

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QString name(qint64 i)
{
    return QStringLiteral("Merged Site %1").arg(i);
}

// The base file, every row written as an import writes it: with its history.
void makeBase(const QString& path)
{
    store::schema::createDatabase(path);
    store::Connection db = store::Connection::open(path);
    store::Transaction transaction(db);
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO WWW(Name, Address, Description) VALUES(?1, ?2, ?3)"));
    for (qint64 i = 0; i < Sites; ++i) {
        insert.bind(1, store::Value(name(i)))
            .bind(2, store::Value(QStringLiteral("https://site%1.example.com/").arg(i)))
            .bind(3, store::Value(QStringLiteral("The description of site %1").arg(i)));
        (void)insert.step();
        insert.reset();
        (void)store::history::inserted(db, store::schema::SiteTable, db.lastInsertRowId());
    }
    transaction.commit();
}

// One side's changes, in one transaction through the store's history: side 0 edits rows from
// the start, side 1 from the middle, both the first Both of theirs alike.
void change(const QString& path, int side)
{
    store::Connection db = store::Connection::open(path);
    store::Transaction transaction(db);
    for (qint64 k = 0; k < Edited; ++k) {
        const qint64 rowId = 1 + (k < Both ? k : side * Sites / 2 + k);
        store::history::RowStamp stamp(db, store::schema::SiteTable, rowId);
        store::Statement update =
            db.prepare(QStringLiteral("UPDATE WWW SET Address = ?1 WHERE rowid = ?2"));
        update
            .bind(1, store::Value(QStringLiteral("https://side%1.example.com/%2").arg(side).arg(k)))
            .bind(2, rowId);
        (void)update.step();
        (void)stamp.changed();
    }
    for (qint64 k = 0; k < Deleted; ++k) {
        const qint64 rowId = 1 + side * Sites / 2 + Sites / 4 + k;
        store::history::RowStamp stamp(db, store::schema::SiteTable, rowId);
        store::Statement remove = db.prepare(QStringLiteral("DELETE FROM WWW WHERE rowid = ?1"));
        remove.bind(1, rowId);
        (void)remove.step();
        (void)stamp.deleted();
    }
    for (qint64 k = 0; k < Added; ++k) {
        store::Statement insert =
            db.prepare(QStringLiteral("INSERT INTO WWW(Name, Address) VALUES(?1, ?2)"));
        insert.bind(1, store::Value(QStringLiteral("Added on %1 %2").arg(side).arg(k)))
            .bind(2, store::Value(QStringLiteral("https://added.example.com/")));
        (void)insert.step();
        (void)store::history::inserted(db, store::schema::SiteTable, db.lastInsertRowId());
    }
    transaction.commit();
}

void printTimes(const char* measure, qint64 n, const std::vector<double>& samples)
{
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    std::printf("%s N=%lld ms=%.4f min=%.4f max=%.4f runs=%zu\n", measure,
                static_cast<long long>(n), median(samples), *low, *high, samples.size());
    std::fflush(stdout);
}

} // namespace

void measureMerge(const Options& options)
{
    const QDir root(QDir(options.dir).filePath(QStringLiteral("merge")));
    QDir().mkpath(root.path());
    const QString a = root.filePath(QStringLiteral("a.mdb"));
    const QString b = root.filePath(QStringLiteral("b.mdb"));
    QFile::remove(a);
    QFile::remove(b);
    makeBase(a);
    QFile::copy(a, b);
    change(a, 0);
    change(b, 1);
    std::vector<double> samples;
    const QString into = root.filePath(QStringLiteral("into.mdb"));
    const QString copy = root.filePath(QStringLiteral("copy.mdb"));
    for (int i = 0; i < options.warmups + options.runs; ++i) {
        QFile::remove(into);
        QFile::remove(copy);
        QFile::copy(a, into);
        QFile::copy(b, copy);
        const std::unique_ptr<store::Database> db = store::Database::open(into);
        const Stopwatch clock;
        const store::MergeReport report = store::mergeCopy(*db, copy);
        const double ms = clock.ms();
        // Each side's own rows: the copy brings its edits (the shared ones as conflicts), adds
        // and deletes.
        if (report.copy.added.size() != Added || report.copy.deleted.size() != Deleted ||
            report.copy.changed.size() + report.copy.keptTwice.size() != Edited) {
            fail(QStringLiteral("the merge brought in %1 rows, not the copy's %2 changes")
                     .arg(report.copy.count())
                     .arg(Added + Deleted + Edited));
        }
        if (i >= options.warmups) {
            samples.push_back(ms);
        }
    }
    printTimes("merge", Sites, samples);
}

} // namespace bench
