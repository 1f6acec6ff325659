#include "Measures.h"

#include "AddSiteDialog.h"
#include "Clock.h"
#include "FakeDesktop.h"
#include "MainWindow.h"
#include "MasterPasswordPrompt.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "SearchDialog.h"
#include "SiteCommands.h"
#include "SiteFiles.h"
#include "SiteList.h"
#include "Twips.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/resource.h>

namespace bench {

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

struct SqliteClose
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalize
{
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalize>;

QString dataFile(const Options& options, const char* name)
{
    return QDir(options.dir).filePath(QString::fromLatin1(name));
}

// The number of sites and of sites with a name, read before anything is measured.
struct Counts
{
    qint64 sites = 0;
    qint64 named = 0;
};

Counts countSites(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st = db.prepare(QStringLiteral("SELECT count(*), count(Name) FROM WWW"));
    if (!st.step()) {
        fail(QStringLiteral("cannot count the sites of %1").arg(path));
    }
    return {st.integer(0), st.integer(1)};
}

// How many sites have a name that holds the text, letter case ignored (ASCII text only).
qint64 countSitesLike(const QString& path, const QString& text)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st = db.prepare(
        QStringLiteral("SELECT count(*) FROM WWW WHERE instr(lower(Name), lower(?1)) > 0"));
    st.bind(1, store::Value(text));
    return st.step() ? st.integer(0) : 0;
}

void printTimes(const char* name, qint64 sites, const std::vector<double>& samples)
{
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    std::printf("%s N=%lld ms=%.4f min=%.4f max=%.4f runs=%zu\n", name,
                static_cast<long long>(sites), median(samples), *low, *high, samples.size());
    std::fflush(stdout);
}

// Runs a step warm-up times untimed and then runs times, each timed by the step itself.
std::vector<double> repeat(const Options& options, const std::function<double(int)>& step,
                           int runs = 0)
{
    std::vector<double> samples;
    const int timed = runs > 0 ? runs : options.runs;
    for (int i = 0; i < options.warmups + timed; ++i) {
        const double ms = step(i);
        if (i >= options.warmups) {
            samples.push_back(ms);
        }
    }
    return samples;
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Hands what is left in the event queue (posted events, layouts, paints, windows closed) to
// its receivers.
void drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Answers the password file's master password, as the user would type it.
class BenchPrompt : public passwords::MasterPasswordPrompt
{
public:
    std::optional<passwords::SecureBytes> askExisting(QWidget*, const QString&, int attempt,
                                                      bool) override
    {
        if (attempt > 1) {
            fail(QStringLiteral("the master password of pass.mdb was refused"));
        }
        return passwords::SecureBytes::fromUtf8(MasterPassword);
    }
    std::optional<passwords::SecureBytes> askNew(QWidget*, const QString& file) override
    {
        fail(QStringLiteral("%1 has no master password").arg(file));
    }
    std::optional<Change> askChange(QWidget*, const QString&, int, bool) override
    {
        fail(QStringLiteral("the benchmark changes no master password"));
    }
};

// Notes the first paint of a window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* window) { window->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return false;
    }
};

// Shows a window and turns the event loop until it is exposed and has painted itself, and what
// that left in the queue has been handled: the point at which a user sees it.
void showAndSettle(QWidget* window)
{
    PaintWatch watch(window);
    window->show();
    const Stopwatch limit;
    while (!watch.painted || !window->windowHandle() || !window->windowHandle()->isExposed()) {
        QCoreApplication::processEvents();
        if (limit.ms() > 60000) {
            fail(QStringLiteral("the window was never painted"));
        }
    }
    drain();
}

// ---- The floor

struct FloorRun
{
    double readMs = 0;
    double totalMs = 0;
    qint64 rows = 0;
};

// What any program must at least do to show the names: read them in row id order with one
// statement into a QStringList, and show them in a QListView with uniform item sizes, the first
// row selected, in a window of the main window's size.
FloorRun floorOnce(const QString& path)
{
    FloorRun run;
    const Stopwatch clock;
    QStringList names;
    {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        SqliteHandle db(raw);
        if (rc != SQLITE_OK) {
            fail(QStringLiteral("cannot open %1").arg(path));
        }
        sqlite3_stmt* rawStatement = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT Name FROM WWW ORDER BY rowid", -1, &rawStatement,
                               nullptr) != SQLITE_OK) {
            fail(QString::fromUtf8(sqlite3_errmsg(raw)));
        }
        SqliteStatement st(rawStatement);
        while (sqlite3_step(rawStatement) == SQLITE_ROW) {
            if (sqlite3_column_type(rawStatement, 0) != SQLITE_NULL) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(rawStatement, 0));
                names << QString::fromUtf8(text, sqlite3_column_bytes(rawStatement, 0));
            }
        }
    }
    run.readMs = clock.ms();
    QStringListModel model(names);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(twips::toPixels(6135), twips::toPixels(4590));
    if (model.rowCount() > 0) {
        view.selectionModel()->setCurrentIndex(model.index(0), QItemSelectionModel::ClearAndSelect);
    }
    showAndSettle(&view);
    run.totalMs = clock.ms();
    run.rows = model.rowCount();
    return run;
}

// ---- The main window

struct Started
{
    std::unique_ptr<FakeDesktop> desktop;
    std::unique_ptr<MainWindow> main;
    SiteList* list = nullptr;
    store::RecordNavigator* data1 = nullptr;
    QLineEdit* text1 = nullptr;
};

// Start-up as the program runs it, from creating the main window to its being shown; the data
// folder is the current directory.
Started startMain()
{
    Started s;
    s.desktop = std::make_unique<FakeDesktop>();
    s.main = std::make_unique<MainWindow>(
        *s.desktop, std::make_unique<PasswordsTab>(*s.desktop, std::make_unique<BenchPrompt>(),
                                                   nullptr, passwords::Vault::Limits::minimum()));
    if (!s.main->startUp()) {
        const QString text =
            s.desktop->messages.isEmpty() ? QString() : s.desktop->messages.last().text;
        fail(QStringLiteral("start-up failed: %1").arg(text));
    }
    showAndSettle(s.main.get());
    s.list = s.main->findChild<SiteList*>(QStringLiteral("List1"));
    s.data1 = s.main->findChild<store::RecordNavigator*>(QStringLiteral("Data1"));
    s.text1 = s.main->findChild<QLineEdit*>(QStringLiteral("Text1"));
    if (!s.list || !s.data1 || !s.text1) {
        fail(QStringLiteral("the main window lacks List1, Data1 or Text1"));
    }
    return s;
}

void checkStarted(const Started& s, const Counts& counts)
{
    if (s.list->count() != counts.named) {
        fail(QStringLiteral("the list holds %1 names, the table %2")
                 .arg(s.list->count())
                 .arg(counts.named));
    }
    if (counts.named > 0 && s.list->selectedIndex() != 0) {
        fail(QStringLiteral("the first name is not selected after start-up"));
    }
    if (!s.desktop->unexpected.isEmpty()) {
        fail(QStringLiteral("unexpected prompt: %1").arg(s.desktop->unexpected.first()));
    }
}

void closeMain(Started& s)
{
    s.main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    drain();
}

// Clicks the middle of a widget and lets the event loop handle what the click left behind.
double timedClick(QWidget* widget, QPoint at = QPoint())
{
    const Stopwatch clock;
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    drain();
    return clock.ms();
}

void expectSelected(const Started& s, int row, const char* after)
{
    if (s.list->selectedIndex() != row || s.text1->text() != s.list->item(row)) {
        fail(QStringLiteral(
                 "after %1 the list shows entry %2 selected and the name box '%3', expected "
                 "entry %4")
                 .arg(QString::fromLatin1(after))
                 .arg(s.list->selectedIndex())
                 .arg(s.text1->text())
                 .arg(row));
    }
}

} // namespace

void measureFloor(const Options& options)
{
    const QString path = dataFile(options, "www.mdb");
    const Counts counts = countSites(path);
    std::vector<double> reads;
    const std::vector<double> totals = repeat(options, [&](int i) {
        const FloorRun run = floorOnce(path);
        if (run.rows != counts.named) {
            fail(QStringLiteral("the floor showed %1 names of %2").arg(run.rows).arg(counts.named));
        }
        if (i >= options.warmups) {
            reads.push_back(run.readMs);
        }
        return run.totalMs;
    });
    printTimes("floor", counts.sites, totals);
    printTimes("floor_read", counts.sites, reads);
}

void measureStartup(const Options& options)
{
    const Counts counts = countSites(dataFile(options, "www.mdb"));
    const std::vector<double> samples = repeat(options, [&](int) {
        const Stopwatch clock;
        Started s = startMain();
        const double ms = clock.ms();
        checkStarted(s, counts);
        closeMain(s);
        return ms;
    });
    printTimes("startup", counts.sites, samples);
}

void measureFollow(const Options& options)
{
    const QString path = dataFile(options, "www.mdb");
    const Counts counts = countSites(path);
    Started s = startMain();
    checkStarted(s, counts);
    s.main->showTab(Tab::Sites);
    // A site in the middle is shown; each new copy must show it again, found by its name.
    const QString shown = s.list->item(s.list->count() / 2);
    if (!s.data1->recordset().findFirst(QStringLiteral("Name"), shown)) {
        fail(QStringLiteral("the site %1 was not found").arg(shown));
    }
    drain();
    QWidget* list = s.list->viewport();
    printTimes(
        "follow", counts.sites, repeat(options, [&](int i) {
            // What a sync program delivers: a copy of the file with a site added on the other
            // computer, renamed over it.
            const QString copy = dataFile(options, ".syncthing.www.mdb.tmp");
            QFile::remove(copy);
            if (!QFile::copy(path, copy)) {
                fail(QStringLiteral("cannot copy %1").arg(path));
            }
            {
                store::Connection db = store::Connection::open(copy);
                store::Statement add =
                    db.prepare(QStringLiteral("INSERT INTO WWW(Name, Address) VALUES(?1, ?2)"));
                add.bind(1, store::Value(QStringLiteral("Bench Synced Site %1").arg(i)))
                    .bind(2, store::Value(QStringLiteral("https://synced.example.org/")));
                (void)add.step();
            }
            if (std::rename(QFile::encodeName(copy).constData(),
                            QFile::encodeName(path).constData()) != 0) {
                fail(QStringLiteral("cannot rename the copy over %1").arg(path));
            }
            drain();
            // From the file noticed (the check every command and the folder watch make) to the
            // new copy's list and site painted.
            PaintWatch painted(list);
            const Stopwatch clock;
            if (!s.data1->followReplacedFile()) {
                fail(QStringLiteral("the replaced file was not noticed"));
            }
            while (!painted.painted) {
                QCoreApplication::processEvents();
                if (clock.ms() > 60000) {
                    fail(QStringLiteral("the list was never painted again"));
                }
            }
            const double ms = clock.ms();
            if (s.list->count() != counts.named + i + 1 || s.text1->text() != shown ||
                s.list->item(s.list->selectedIndex()) != shown) {
                fail(QStringLiteral("after the follow the list holds %1 names and shows '%2'")
                         .arg(s.list->count())
                         .arg(s.text1->text()));
            }
            // The old copy is let go a moment after the new one is shown, before the next copy.
            QTest::qWait(store::RecordNavigator::OldCopyKeptMs + 100);
            return ms;
        }));
    closeMain(s);
}

void measureStartupMemory(const Options& options)
{
    const Counts counts = countSites(dataFile(options, "www.mdb"));
    Started s = startMain();
    checkStarted(s, counts);
    std::printf("rss N=%lld mb=%.2f\n", static_cast<long long>(counts.sites), peakResidentMb());
    closeMain(s);
}

void measureFloorMemory(const Options& options)
{
    const QString path = dataFile(options, "www.mdb");
    const Counts counts = countSites(path);
    const FloorRun run = floorOnce(path);
    if (run.rows != counts.named) {
        fail(QStringLiteral("the floor showed %1 names of %2").arg(run.rows).arg(counts.named));
    }
    std::printf("floor_rss N=%lld mb=%.2f\n", static_cast<long long>(counts.sites),
                peakResidentMb());
}

void measureCommands(const Options& options)
{
    const Counts counts = countSites(dataFile(options, "www.mdb"));
    if (counts.named != counts.sites || counts.sites < 10) {
        fail(QStringLiteral("the commands need at least ten sites, all named"));
    }
    Started s = startMain();
    checkStarted(s, counts);
    s.main->showTab(Tab::Sites);
    drain();
    const int n = s.list->count();
    // Sub-millisecond clicks: more runs for a steady median.
    const int clickRuns = std::max(options.runs, 21);
    QToolButton* next = s.data1->nextButton();
    auto listRect = [&](int row) { return s.list->visualRect(s.list->model()->index(row, 0)); };

    // Each command is timed through the next thing the user does being answered, so that
    // whatever it leaves for later is in its time: add with the next arrow after it, delete
    // with the next click in the list. Each add is undone by the delete that follows, so the
    // files stay as they were made.
    SiteCommands& commands = s.main->siteCommands();
    std::vector<double> deletes;
    printTimes(
        "add", counts.sites, repeat(options, [&](int i) {
            const QString name = QStringLiteral("Bench Added Site %1").arg(i);
            commands.addSite();
            AddSiteDialog* box = commands.addBox();
            box->nameBox()->setText(name);
            box->addressBox()->setText(QStringLiteral("https://www.added-site.example.org/"));
            static_cast<QPlainTextEdit*>(box->descriptionBox())->setPlainText(QString(300, u'a'));
            drain();
            const Stopwatch clock;
            QTest::mouseClick(box->addButton(), Qt::LeftButton);
            drain();
            // Add leaves the first site current; the arrow goes on to the second.
            QTest::mouseClick(next, Qt::LeftButton);
            drain();
            const double ms = clock.ms();
            if (s.list->count() != n + 1 || s.list->item(n) != name || commands.addBox()) {
                fail(QStringLiteral("Add Site did not add %1").arg(name));
            }
            expectSelected(s, 1, "Add and the next arrow");
            s.list->select(n);
            drain();
            expectSelected(s, n, "a click on the added site");
            const int row = n - 1 - i % 3;
            s.desktop->queueAnswer(platform::Answer::Ok);
            const Stopwatch deleteClock;
            s.main->action("Delete")->trigger();
            drain();
            // Where the entry is now: the list scrolled up by the entry that went.
            QTest::mouseClick(s.list->viewport(), Qt::LeftButton, {}, listRect(row).center());
            drain();
            if (i >= options.warmups) {
                deletes.push_back(deleteClock.ms());
            }
            if (s.list->count() != n || s.list->firstIndexOf(name) >= 0 ||
                !s.desktop->allAnswered()) {
                fail(QStringLiteral("Delete did not delete %1").arg(name));
            }
            expectSelected(s, row, "Delete and a click in the list");
            return ms;
        }));
    printTimes("delete", counts.sites, deletes);

    // next: one click on the navigator's next arrow, the list following, after the commands.
    s.list->select(0);
    drain();
    int current = 0;
    printTimes("next", counts.sites,
               repeat(
                   options,
                   [&](int) {
                       const double ms = timedClick(next);
                       expectSelected(s, ++current, "a click on the next arrow");
                       return ms;
                   },
                   clickRuns));

    // listclick: clicks on entries near the end, a different one each time.
    s.list->scrollTo(s.list->model()->index(n - 1, 0));
    drain();
    printTimes("listclick", counts.sites,
               repeat(
                   options,
                   [&](int i) {
                       const int row = n - 1 - i % 3;
                       const double ms = timedClick(s.list->viewport(), listRect(row).center());
                       expectSelected(s, row, "a click in the list");
                       return ms;
                   },
                   clickRuns));

    // find: a text that only one site near the end holds, in other letter case, with the next
    // arrow after it.
    int target = n - 3;
    while (countSitesLike(dataFile(options, "www.mdb"), s.list->item(target)) != 1) {
        --target;
    }
    const QString text = s.list->item(target).toLower();
    // The search window's first showing, with what it reads for Find once it is up.
    {
        const Stopwatch clock;
        commands.search();
        drain();
        const double ms = clock.ms();
        printTimes("searchwindow", counts.sites, {ms});
    }
    // The first Find may wait for the names the search window has begun to read.
    double firstFind = 0;
    printTimes("find", counts.sites, repeat(options, [&](int i) {
                   s.list->select(0);
                   drain();
                   SearchDialog* dialog = commands.searchDialog();
                   dialog->setSearchText(text);
                   const Stopwatch clock;
                   QTest::mouseClick(dialog->findButton(), Qt::LeftButton);
                   drain();
                   expectSelected(s, target, "Find");
                   QTest::mouseClick(next, Qt::LeftButton);
                   drain();
                   const double ms = clock.ms();
                   expectSelected(s, target + 1, "Find and the next arrow");
                   if (i == 0) {
                       firstFind = ms;
                   }
                   commands.search();
                   drain();
                   return ms;
               }));
    printTimes("find_first", counts.sites, {firstFind});
    commands.searchDialog()->hide();

    // opendb: Open Database of a site file of the same size, by turns the copy and the first,
    // with the next arrow after it.
    const QString files[] = {dataFile(options, "other.mdb"), dataFile(options, "www.mdb")};
    printTimes("opendb", counts.sites, repeat(options, [&](int i) {
                   s.desktop->queueAnswer(platform::Answer::Yes);
                   s.desktop->queueFile(files[i % 2]);
                   const Stopwatch clock;
                   s.main->action("OpenDB")->trigger();
                   drain();
                   if (s.data1->databaseName() != files[i % 2] || !s.desktop->allAnswered()) {
                       fail(QStringLiteral("Open Database did not open %1").arg(files[i % 2]));
                   }
                   expectSelected(s, 0, "Open Database");
                   QTest::mouseClick(next, Qt::LeftButton);
                   drain();
                   const double ms = clock.ms();
                   expectSelected(s, 1, "Open Database and the next arrow");
                   return ms;
               }));
    closeMain(s);
}

void measureStore(const Options& options)
{
    const QString path = dataFile(options, "www.mdb");
    const Counts counts = countSites(path);
    std::unique_ptr<store::Database> db = store::Database::open(path);
    const QString table = QStringLiteral("WWW");
    const QString nearEnd = siteName(counts.sites - 3);

    printTimes("store.open", counts.sites, repeat(options, [&](int) {
                   const Stopwatch clock;
                   store::Recordset rs(*db, store::RecordSource::fromTable(table));
                   return clock.ms();
               }));
    store::Recordset rs(*db, store::RecordSource::fromTable(table));
    printTimes("store.collect", counts.sites, repeat(options, [&](int) {
                   rs.moveFirst();
                   const Stopwatch clock;
                   const QStringList names = rs.collectToEnd(0);
                   const double ms = clock.ms();
                   if (names.size() != counts.named) {
                       fail(QStringLiteral("collectToEnd gave %1 names").arg(names.size()));
                   }
                   return ms;
               }));
    printTimes("store.scan", counts.sites, repeat(options, [&](int) {
                   rs.moveFirst();
                   const Stopwatch clock;
                   if (rs.scanForExact(QStringLiteral("name"), QStringLiteral("No Such Site"))) {
                       fail(QStringLiteral("the scan found a site that is not there"));
                   }
                   return clock.ms();
               }));
    printTimes("store.findfirst", counts.sites, repeat(options, [&](int) {
                   rs.moveFirst();
                   const Stopwatch clock;
                   if (!rs.findFirst(QStringLiteral("Name"), nearEnd.toUpper())) {
                       fail(QStringLiteral("findFirst missed %1").arg(nearEnd));
                   }
                   return clock.ms();
               }));
    printTimes("store.search", counts.sites, repeat(options, [&](int) {
                   const Stopwatch clock;
                   store::Recordset found(*db, store::RecordSource::whereLike(
                                                   table, QStringLiteral("Name"),
                                                   QStringLiteral("*") + nearEnd.toLower() + u'*'));
                   const double ms = clock.ms();
                   if (found.recordCount() < 1) {
                       fail(QStringLiteral("the search missed %1").arg(nearEnd));
                   }
                   return ms;
               }));
    std::vector<double> deletes;
    printTimes(
        "store.insert", counts.sites, repeat(options, [&](int i) {
            const Stopwatch clock;
            rs.addNew();
            rs.setValue(QStringLiteral("Name"), QStringLiteral("Bench Store Insert %1").arg(i));
            rs.setValue(QStringLiteral("Address"), QStringLiteral("https://insert.example.org/"));
            rs.setValue(QStringLiteral("Description"), QString(300, u'd'));
            rs.update();
            const double ms = clock.ms();
            rs.moveLast();
            const Stopwatch deleteClock;
            rs.remove();
            if (i >= options.warmups) {
                deletes.push_back(deleteClock.ms());
            }
            return ms;
        }));
    printTimes("store.delete", counts.sites, deletes);
}

} // namespace bench
