#include "Database.h"
#include "ProgramRun.h"
#include "Recordset.h"
#include "Schema.h"
#include "TestData.h"

#include <QDate>
#include <QFile>
#include <QTest>

// The merge commands of the command line, run as a script runs the programs: a copy of the site
// file merged into www.mdb of the folder, one line saying what came in, the exit status of the
// import commands.
class TestMergeCommands : public QObject
{
    Q_OBJECT

private slots:
    void mergeSites_data();
    void mergeSites();
};

namespace {

// Sets a site's address through the store's own writes, which keep the file's history.
bool editAddress(const QString& file, const QString& name, const QString& address)
{
    const std::unique_ptr<store::Database> db = store::Database::open(file);
    store::Recordset rs(*db, store::RecordSource::fromTable(store::schema::SiteTable));
    if (!rs.findFirst(store::schema::SiteName, name)) {
        return false;
    }
    rs.setValue(store::schema::SiteAddress, address);
    rs.update();
    // The other side's change comes later, by its own clock tick.
    QTest::qSleep(5);
    return true;
}

void addSite(const QString& file, const QString& name)
{
    const std::unique_ptr<store::Database> db = store::Database::open(file);
    store::Recordset rs(*db, store::RecordSource::fromTable(store::schema::SiteTable));
    rs.addNew();
    rs.setValue(store::schema::SiteName, name);
    rs.update();
}

} // namespace

void TestMergeCommands::mergeSites_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("copy");     // the file named on the command line
    QTest::addColumn<bool>("bothEditBeta"); // www.mdb changes Beta too, before the copy does
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("names");
    const QStringList before = {"Alpha", "Beta"};
    const QStringList merged = {"Alpha", "Beta", "Zeta"};
    for (const char* program : {FULL_PROGRAM, LITE_PROGRAM}) {
        const char* e = program == QLatin1String(FULL_PROGRAM) ? "full" : "lite";
        QTest::addRow("%s: merged", e)
            << program << "laptop.mdb" << false << 0
            << "Merged <dir>/laptop.mdb into <dir>/www.mdb; 1 added, 1 changed, 0 deleted, 0 "
               "kept twice.\n"
            << "" << merged;
        QTest::addRow("%s: missing copy", e)
            << program << "missing.mdb" << false << 1 << ""
            << "Merge of <dir>/missing.mdb failed: Could not find file '<dir>/missing.mdb'.\n"
            << before;
    }
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QTest::newRow("full: changed on both sides")
        << FULL_PROGRAM << "laptop.mdb" << true << 0
        << "<dir>/laptop.mdb: kept twice: Beta (conflict " + today +
               ")\n"
               "Merged <dir>/laptop.mdb into <dir>/www.mdb; 1 added, 1 changed, 0 deleted, 0 "
               "kept twice.\n"
        << "" << QStringList{"Alpha", "Beta", "Beta (conflict " + today + ")", "Zeta"};
    QTest::newRow("full: the site file itself")
        << FULL_PROGRAM << "www.mdb" << false << 1 << ""
        << "Merge of <dir>/www.mdb failed: it is <dir>/www.mdb itself.\n" << before;
    QTest::newRow("lite: a password file")
        << LITE_PROGRAM << "pass.mdb" << false << 1 << ""
        << "Merge of <dir>/pass.mdb failed: it holds no sites.\n" << before;
    QTest::newRow("lite: no database")
        << LITE_PROGRAM << "notes.txt" << false << 1 << ""
        << "Merge of <dir>/notes.txt failed: " << before;
}

void TestMergeCommands::mergeSites()
{
    QFETCH(QString, program);
    QFETCH(QString, copy);
    QFETCH(bool, bothEditBeta);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, names);
    TestData data;
    const QString sites = data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    const QString laptop = data.path("laptop.mdb");
    QVERIFY(QFile::copy(sites, laptop));
    if (bothEditBeta) {
        QVERIFY(editAddress(sites, "Beta", "https://beta.example/here"));
    }
    addSite(laptop, "Zeta");
    QVERIFY(editAddress(laptop, "Beta", "https://beta.example/laptop"));
    data.makeSites("pass.mdb", {});
    data.exec("pass.mdb", "CREATE TABLE vault(version INTEGER)");
    {
        QFile notes(data.path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("Not a database, but long enough to be read as one.\n");
    }

    const ProgramRun run =
        ProgramRun::run(program, {"--merge-sites", data.path(copy)}, data.dir());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString(out).replace("<dir>", data.dir()));
    if (err.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(QString(err).replace("<dir>", data.dir())),
                 qPrintable(run.err));
    }
    QCOMPARE(data.storedNames("www.mdb"), names);
    if (exitCode == 0) {
        QCOMPARE(data.queryValue("www.mdb", "SELECT Address FROM WWW WHERE Name = 'Beta'"),
                 store::Value(QStringLiteral("https://beta.example/laptop")));
    }
}

QTEST_GUILESS_MAIN(TestMergeCommands)
#include "tst_mergecommands.moc"
