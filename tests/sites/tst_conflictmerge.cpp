#include "ConflictCopies.h"
#include "ConflictMerge.h"
#include "CopyMerge.h"
#include "Database.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "MergeCommand.h"
#include "Recordset.h"
#include "Schema.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "StatusLine.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The conflict copies a sync program leaves beside the site file: found by their names, merged
// into the file at start, on Refresh and when the folder changes, in both editions, and moved to
// the trash, a copy that cannot be merged told once and left; Merge Database of the File menu
// with a file chosen by hand, and its report.
class TestConflictMerge : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copyNames_data();
    void copyNames();
    void copiesBesideTheFile();
    void mergedAutomatically_data();
    void mergedAutomatically();
    void trashOutsideTheSyncedFolder_data();
    void trashOutsideTheSyncedFolder();
    void unmergeableCopyToldOnceAndLeft_data();
    void unmergeableCopyToldOnceAndLeft();
    void mergeDatabaseBySites_data();
    void mergeDatabaseBySites();
    void mergeDatabaseRefuses_data();
    void mergeDatabaseRefuses();
    void reportText();

private:
    std::unique_ptr<QTemporaryDir> m_dataHome;
};

namespace {

const QString SyncCopy = QStringLiteral("www.sync-conflict-20270102-192424-OXMAQJR.mdb");

// One edition's window over the fixture's folder, as its user sees it.
class Program
{
public:
    explicit Program(bool full) : m_full(full) {}

    bool start()
    {
        if (m_full) {
            return f.startWithFiles();
        }
        m_lite = std::make_unique<LiteWindow>(f.desktop);
        return m_lite->startUp();
    }
    void trigger(const char* fullAction, const char* liteAction)
    {
        QAction* action = m_full ? f.main().action(fullAction) : m_lite->action(liteAction);
        QVERIFY(action);
        action->trigger();
    }
    void refresh() { trigger("mnuRefresher", "mnuRefresh"); }
    void mergeDatabase() { trigger("mnuMerge", "mnuMerge"); }
    // What the status line shows; the Lite edition has none.
    QString status()
    {
        return m_full ? f.main().findChild<StatusLine*>(QStringLiteral("Label5"))->text()
                      : QString();
    }
    // The names the window shows: the full edition's list (the Lite edition shows one site at
    // a time, so the file's names stand for it).
    QStringList shownNames()
    {
        if (!m_full) {
            return f.storedNames();
        }
        QStringList names = f.list().items();
        names.sort();
        return names;
    }

    SiteFixture f;

private:
    bool m_full;
    std::unique_ptr<LiteWindow> m_lite;
};

// A copy of the site file changed apart, by the program's own writes: Zeta added, Beta's
// address changed.
QString changedCopy(const TestData& data, const QString& name)
{
    const QString copy = data.path(name);
    if (!QFile::copy(data.path(QStringLiteral("www.mdb")), copy)) {
        return {};
    }
    const std::unique_ptr<store::Database> db = store::Database::open(copy);
    store::Recordset rs(*db, store::RecordSource::fromTable(store::schema::SiteTable));
    rs.addNew();
    rs.setValue(store::schema::SiteName, QStringLiteral("Zeta"));
    rs.setValue(store::schema::SiteAddress, QStringLiteral("https://zeta.example/"));
    rs.update();
    if (!rs.findFirst(store::schema::SiteName, QStringLiteral("Beta"))) {
        return {};
    }
    rs.setValue(store::schema::SiteAddress, QStringLiteral("https://beta.example/moved"));
    rs.update();
    return copy;
}

QString trashed(const QTemporaryDir& dataHome, const QString& name)
{
    return QDir(dataHome.path()).filePath(QStringLiteral("Trash/files/") + name);
}

void editions()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("lite") << false;
}

} // namespace

void TestConflictMerge::init()
{
    // The desktop's trash is the test's own.
    m_dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_dataHome->path().toLocal8Bit());
}

void TestConflictMerge::cleanup()
{
    m_dataHome.reset();
}

void TestConflictMerge::copyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");
    QTest::addColumn<bool>("copy");
    QTest::newRow("syncthing") << SyncCopy << "www.mdb" << true;
    QTest::newRow("nextcloud") << "www (conflicted copy 2027-01-02 192424).mdb"
                               << "www.mdb" << true;
    QTest::newRow("dropbox") << "www (Name's conflicted copy 2027-01-02).mdb"
                             << "www.mdb" << true;
    QTest::newRow("dropbox, typographic apostrophe")
        << "pass (Ann Lee\u2019s conflicted copy 2027-01-02).mdb"
        << "pass.mdb" << true;
    QTest::newRow("of the password file") << "pass.sync-conflict-20270102-192424-OXMAQJR.mdb"
                                          << "pass.mdb" << true;
    QTest::newRow("of another file") << SyncCopy << "pass.mdb" << false;
    QTest::newRow("of a file whose name ends the same")
        << "awww.sync-conflict-20270102-192424-OXMAQJR.mdb"
        << "www.mdb" << false;
    QTest::newRow("the file itself") << "www.mdb"
                                     << "www.mdb" << false;
    QTest::newRow("our journal") << "www.mdb-journal"
                                 << "www.mdb" << false;
    QTest::newRow("a copy's journal") << SyncCopy + "-journal"
                                      << "www.mdb" << false;
    QTest::newRow("sync program's temporary file") << ".syncthing." + SyncCopy + ".tmp"
                                                   << "www.mdb" << false;
    QTest::newRow("sync program's other temporary file") << "~syncthing~" + SyncCopy + ".tmp"
                                                         << "www.mdb" << false;
    QTest::newRow("a download in progress") << SyncCopy + ".part"
                                            << "www.mdb" << false;
    QTest::newRow("letter case of the ending") << "www.sync-conflict-20270102-192424-OXMAQJR.MDB"
                                               << "www.mdb" << false;
    QTest::newRow("date cut short") << "www.sync-conflict-2027010-192424-OXMAQJR.mdb"
                                    << "www.mdb" << false;
    QTest::newRow("no device") << "www.sync-conflict-20270102-192424.mdb"
                               << "www.mdb" << false;
    QTest::newRow("nextcloud without the time") << "www (conflicted copy 2027-01-02).mdb"
                                                << "www.mdb" << false;
    QTest::newRow("a name that holds pattern characters")
        << "my.sites+ (conflicted copy 2027-01-02 192424).mdb"
        << "my.sites+.mdb" << true;
    QTest::newRow("pattern characters are no wildcards")
        << "myXsites+ (conflicted copy 2027-01-02 192424).mdb"
        << "my.sites+.mdb" << false;
    QTest::newRow("a file without an ending") << "notes.sync-conflict-20270102-192424-OXMAQJR"
                                              << "notes" << true;
}

void TestConflictMerge::copyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QFETCH(bool, copy);
    QCOMPARE(conflictcopies::isCopyName(name, original), copy);
}

void TestConflictMerge::copiesBesideTheFile()
{
    TestData data;
    const QStringList names = {"www (conflicted copy 2027-01-03 101010).mdb",
                               SyncCopy,
                               "pass.sync-conflict-20270102-192424-OXMAQJR.mdb",
                               ".syncthing." + SyncCopy + ".tmp",
                               "www.mdb-journal",
                               "www.mdb"};
    for (const QString& name : names) {
        QFile file(data.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(data.dir()).mkdir("www (Name's conflicted copy 2027-01-02).mdb"));
    // Only files, in the order of their names.
    QCOMPARE(conflictcopies::copiesOf(data.path("www.mdb")),
             QStringList(
                 {data.path("www (conflicted copy 2027-01-03 101010).mdb"), data.path(SyncCopy)}));
}

void TestConflictMerge::mergedAutomatically_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("when");
    for (const bool full : {true, false}) {
        for (const char* when : {"at start", "on Refresh", "when the folder changes"}) {
            QTest::addRow("%s, %s", full ? "full" : "lite", when) << full << QString(when);
        }
    }
}

void TestConflictMerge::mergedAutomatically()
{
    QFETCH(bool, full);
    QFETCH(QString, when);
    Program program(full);
    TestData& data = program.f.data;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    if (when == "at start") {
        QVERIFY(!changedCopy(data, SyncCopy).isEmpty());
    }
    QVERIFY(program.start());
    if (when != "at start") {
        QCOMPARE(program.status(), QString());
        QVERIFY(!changedCopy(data, SyncCopy).isEmpty());
    }
    if (when == "on Refresh") {
        program.refresh();
    } else if (when == "when the folder changes") {
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(data.path(SyncCopy)), 10000);
    }
    const QStringList merged = {"Alpha", "Beta", "Zeta"};
    QCOMPARE(data.storedNames("www.mdb"), merged);
    QCOMPARE(data.queryValue("www.mdb", "SELECT Address FROM WWW WHERE Name = 'Beta'"),
             store::Value(QStringLiteral("https://beta.example/moved")));
    QCOMPARE(program.shownNames(), merged);
    // Nothing deleted outright: the copy is in the trash.
    QVERIFY(!QFile::exists(data.path(SyncCopy)));
    QVERIFY(QFile::exists(trashed(*m_dataHome, SyncCopy)));
    QCOMPARE(program.status(),
             full ? QStringLiteral("Merged 2 changes from a conflicting copy.") : QString());
    QVERIFY(program.f.desktop.messages.isEmpty());
    QVERIFY(program.f.desktop.reports.isEmpty());
}

// A desktop whose data folder is not made yet (a fresh account, a session without one) still
// gets the copy in its trash, never in a trash made inside the synced folder, where the sync
// program would carry it to the other computer.
void TestConflictMerge::trashOutsideTheSyncedFolder_data()
{
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<bool>("trashed");
    QTest::newRow("data folder not made yet") << "not/made/yet" << true;
    // A file stands where the folder would be made: no trash can be had.
    QTest::newRow("no trash to be had") << "a-file/share" << false;
}

void TestConflictMerge::trashOutsideTheSyncedFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(bool, trashed);
    const QDir home(m_dataHome->path());
    QFile blocker(home.filePath(QStringLiteral("a-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dataHome = home.filePath(dataHome);
    qputenv("XDG_DATA_HOME", dataHome.toLocal8Bit());
    Program program(true);
    TestData& data = program.f.data;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    QVERIFY(!changedCopy(data, SyncCopy).isEmpty());
    if (!trashed) {
        program.f.desktop.queueAnswer(platform::Answer::Ok);
    }
    QVERIFY(program.start());
    QCOMPARE(data.storedNames("www.mdb"), (QStringList{"Alpha", "Beta", "Zeta"}));
    QCOMPARE(QFile::exists(data.path(SyncCopy)), !trashed);
    QCOMPARE(QFile::exists(QDir(dataHome).filePath(QStringLiteral("Trash/files/") + SyncCopy)),
             trashed);
    if (!trashed) {
        QCOMPARE(program.f.desktop.messages.value(0).text,
                 ConflictMerge::notTrashedText(data.path(SyncCopy)));
    }
    // Nothing of a trash is made inside the synced folder.
    QCOMPARE(QDir(data.dir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void TestConflictMerge::unmergeableCopyToldOnceAndLeft_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("kind");
    QTest::newRow("full, damaged") << true << "damaged";
    QTest::newRow("lite, damaged") << false << "damaged";
    QTest::newRow("full, other columns") << true << "other columns";
}

void TestConflictMerge::unmergeableCopyToldOnceAndLeft()
{
    QFETCH(bool, full);
    QFETCH(QString, kind);
    Program program(full);
    TestData& data = program.f.data;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    const QString copy = data.path("www (conflicted copy 2027-01-02 192424).mdb");
    if (kind == "damaged") {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("SQLite format 3").append(4096, '\x7f'));
    } else {
        data.exec("www (conflicted copy 2027-01-02 192424).mdb",
                  "CREATE TABLE WWW(Name TEXT, Address TEXT)");
    }
    const QString told = ConflictMerge::notMergedText(copy, data.path("www.mdb"), QString());
    program.f.desktop.queueAnswer(platform::Answer::Ok);
    QVERIFY(program.start());
    QCOMPARE(program.f.desktop.messages.size(), 1);
    const FakeDesktop::Message& message = program.f.desktop.messages[0];
    QVERIFY2(message.text.startsWith(told) && message.text.size() > told.size(),
             qPrintable(message.text));
    QCOMPARE(message.title, copymerge::Title);
    QCOMPARE(message.style, platform::Styles(platform::Style::Exclamation));
    // Not told again at the next Refresh, nor merged: it stays where it was.
    program.refresh();
    program.refresh();
    QCOMPARE(program.f.desktop.messages.size(), 1);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(data.storedNames("www.mdb"), QStringList{"Alpha"});
    QCOMPARE(program.status(), QString());
}

void TestConflictMerge::mergeDatabaseBySites_data()
{
    editions();
}

void TestConflictMerge::mergeDatabaseBySites()
{
    QFETCH(bool, full);
    Program program(full);
    TestData& data = program.f.data;
    FakeDesktop& desktop = program.f.desktop;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    QVERIFY(program.start());
    const QString copy = changedCopy(data, "laptop.mdb");
    QVERIFY(!copy.isEmpty());
    desktop.queueFile(copy);
    desktop.queueAnswer(platform::Answer::Ok);
    program.mergeDatabase();
    QVERIFY(desktop.allAnswered());
    QVERIFY(desktop.messages.isEmpty());
    QCOMPARE(desktop.fileDialogs.size(), 1);
    QCOMPARE(desktop.fileDialogs[0].settings.title, copymerge::Title);
    QCOMPARE(desktop.fileDialogs[0].settings.folder, QDir::homePath());
    QCOMPARE(desktop.reports.size(), 1);
    QCOMPARE(desktop.reports[0].title, QStringLiteral("Merge Database"));
    QCOMPARE(desktop.reports[0].text,
             QStringLiteral("This file: 0 added, 0 changed, 0 deleted, 0 kept twice.\n"
                            "The copy: 1 added, 1 changed, 0 deleted, 0 kept twice.\n"
                            "    added: Zeta\n"
                            "    changed: Beta"));
    const QStringList merged = {"Alpha", "Beta", "Zeta"};
    QCOMPARE(data.storedNames("www.mdb"), merged);
    QCOMPARE(program.shownNames(), merged);
    // A file chosen by hand is the user's: it stays where it is.
    QVERIFY(QFile::exists(copy));

    // The same copy again brings nothing new; the dialog opens where the copy was chosen.
    desktop.queueFile(copy);
    desktop.queueAnswer(platform::Answer::Ok);
    program.mergeDatabase();
    QCOMPARE(desktop.fileDialogs.size(), 2);
    QCOMPARE(desktop.fileDialogs[1].settings.folder, data.dir());
    QCOMPARE(desktop.reports.size(), 2);
    QVERIFY2(desktop.reports[1].text.startsWith(
                 "The copy held nothing new; this file was left as it was.\n"),
             qPrintable(desktop.reports[1].text));
    QCOMPARE(data.storedNames("www.mdb"), merged);
}

void TestConflictMerge::mergeDatabaseRefuses_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("chosen"); // what the file dialog gives
    QTest::addColumn<QString>("text");   // the message; "..." ends the part that is compared
    QTest::newRow("full, no database") << true << "notes.txt"
                                       << "Nothing was merged.\n...";
    QTest::newRow("lite, no database") << false << "notes.txt"
                                       << "Nothing was merged.\n...";
    QTest::newRow("full, the open file") << true << "www.mdb" << MergeCommand::sameFileText();
    QTest::newRow("lite, the open file") << false << "www.mdb" << MergeCommand::sameFileText();
    QTest::newRow("full, neither sites nor log-ins")
        << true << "other.mdb" << MergeCommand::neitherText();
    QTest::newRow("lite, a password file")
        << false << "pass.mdb" << MergeCommand::loginsRefusedText();
}

void TestConflictMerge::mergeDatabaseRefuses()
{
    QFETCH(bool, full);
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    Program program(full);
    TestData& data = program.f.data;
    FakeDesktop& desktop = program.f.desktop;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    QVERIFY(program.start());
    {
        QFile notes(data.path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Not a database, but long enough to be read as one.\n");
    }
    data.exec("other.mdb", "CREATE TABLE Notes(Text TEXT)");
    if (!full) {
        data.makeSites("pass.mdb", {});
        data.exec("pass.mdb", "CREATE TABLE vault(version INTEGER)");
    }
    desktop.queueFile(data.path(chosen));
    desktop.queueAnswer(platform::Answer::Ok);
    program.mergeDatabase();
    QVERIFY(desktop.allAnswered());
    QVERIFY(desktop.reports.isEmpty());
    QCOMPARE(desktop.messages.size(), 1);
    const QString& shown = desktop.messages[0].text;
    if (text.endsWith("...")) {
        text.chop(3);
        QVERIFY2(shown.startsWith(text) && shown.size() > text.size(), qPrintable(shown));
    } else {
        QCOMPARE(shown, text);
    }
    QCOMPARE(desktop.messages[0].title, copymerge::Title);
    QCOMPARE(data.storedNames("www.mdb"), QStringList{"Alpha"});
}

void TestConflictMerge::reportText()
{
    using store::MergedRow;
    store::MergeReport report;
    report.here.added = {{"WWW", "Mine", {}}};
    report.here.keptTwice = {{"WWW", "Shared (conflict 2027-01-02)", {}}};
    report.copy.changed = {{"WWW", "Shared", {}}, {"PASS", "Bank", "ann"}};
    report.copy.deleted = {{"WWW", "Gone", {}}};
    report.copy.keptTwice = {{"PASS", "Bank", "ann"}};
    report.copy.added = {{"PASS", "Mail", {}}};
    QCOMPARE(copymerge::report(report),
             QStringLiteral("This file: 1 added, 0 changed, 0 deleted, 1 kept twice.\n"
                            "    added: Mine\n"
                            "    kept twice: Shared (conflict 2027-01-02)\n"
                            "The copy: 1 added, 2 changed, 1 deleted, 1 kept twice.\n"
                            "    added: Mail\n"
                            "    changed: Shared\n"
                            "    changed: Bank, user ann\n"
                            "    deleted: Gone\n"
                            "    kept twice: Bank, user ann"));
    QCOMPARE(copymerge::merged(1, 1), QStringLiteral("Merged 1 change from a conflicting copy."));
    QCOMPARE(copymerge::merged(3, 1), QStringLiteral("Merged 3 changes from a conflicting copy."));
    QCOMPARE(copymerge::merged(4, 2),
             QStringLiteral("Merged 4 changes from 2 conflicting copies."));
    QCOMPARE(copymerge::merged(0, 0), QString());
}

QTEST_MAIN(TestConflictMerge)
#include "tst_conflictmerge.moc"
