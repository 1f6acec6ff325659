#include "../passwords/PasswordFiles.h"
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
    void mergeLogins_data();
    void mergeLogins();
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

// Adds a log-in to a password file behind the program's back, its password sealed under the
// file's key.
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
    QTest::addColumn<QString>("copy");      // the file named on the command line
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
        << "Merge of <dir>/www.mdb failed: it is <dir>/www.mdb itself.\n"
        << before;
    QTest::newRow("lite: a password file") << LITE_PROGRAM << "pass.mdb" << false << 1 << ""
                                           << "Merge of <dir>/pass.mdb failed: it holds no sites.\n"
                                           << before;
    QTest::newRow("lite: no database") << LITE_PROGRAM << "notes.txt" << false << 1 << ""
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

    const ProgramRun run = ProgramRun::run(program, {"--merge-sites", data.path(copy)}, data.dir());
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

void TestMergeCommands::mergeLogins_data()
{
    QTest::addColumn<QString>("copy"); // "same key", "master changed here", "another key", "sites"
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString merged = "Merged <dir>/laptop.mdb into <dir>/pass.mdb; 1 added, 0 changed, 0 "
                           "deleted, 0 kept twice.\n";
    QTest::newRow("same key: the copy's password is not asked")
        << "same key" << QByteArray("master\n") << 0 << merged << "";
    QTest::newRow("master password changed here: the same key, nothing asked")
        << "master changed here" << QByteArray("changed\n") << 0 << merged << "";
    QTest::newRow("another key: the copy's on the next line")
        << "another key" << QByteArray("master\nlaptop\n") << 0 << merged << "";
    QTest::newRow("another key, not given")
        << "another key" << QByteArray("master\n") << 1 << ""
        << "Merge of <dir>/laptop.mdb failed: No master password for <dir>/laptop.mdb on "
           "standard input.\n";
    QTest::newRow("another key, wrong")
        << "another key" << QByteArray("master\nmaster\n") << 1 << ""
        << "Merge of <dir>/laptop.mdb failed: The master password of <dir>/laptop.mdb is "
           "wrong.\n";
    QTest::newRow("this file's master password wrong")
        << "same key" << QByteArray("laptop\n") << 1 << ""
        << "Merge of <dir>/laptop.mdb failed: The master password is wrong.\n";
    QTest::newRow("a site file") << "sites" << QByteArray("master\n") << 1 << ""
                                 << "Merge of <dir>/laptop.mdb failed: it holds no log-ins.\n";
}

void TestMergeCommands::mergeLogins()
{
    QFETCH(QString, copy);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TestData data;
    const passfile::Entry bank{"bank.example", "ann", "bank-secret"};
    const passfile::Entry mail{"mail.example", "ann", "mail-secret"};
    const QString file = passfile::make(data, "pass.mdb", {bank}, QStringLiteral("master"));
    const QString laptop = data.path("laptop.mdb");
    if (copy == "another key") {
        passfile::make(data, "laptop.mdb", {mail}, QStringLiteral("laptop"));
    } else if (copy == "sites") {
        data.makeSites("laptop.mdb", TestData::sitesNamed({"Alpha"}));
    } else {
        QVERIFY(QFile::copy(file, laptop));
        QVERIFY(passfile::addSealed(laptop, "master", mail));
    }
    QString master = QStringLiteral("master");
    if (copy == "master changed here") {
        store::Connection db = store::Connection::open(file);
        const auto vault = passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(master));
        QVERIFY(vault);
        master = QStringLiteral("changed");
        vault->changeMasterPassword(db, passwords::SecureBytes::fromUtf8(master));
    }
    const ProgramRun run = ProgramRun::run(
        FULL_PROGRAM, {"--merge-logins", laptop, "--password-stdin"}, data.dir(), input);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString(out).replace("<dir>", data.dir()));
    QCOMPARE(run.err, QString(err).replace("<dir>", data.dir()));
    // Every password brought in opens under this file's key, for its own entry.
    const QVector<passfile::Entry> expected =
        exitCode == 0 ? QVector<passfile::Entry>{bank, mail} : QVector<passfile::Entry>{bank};
    QCOMPARE(passfile::opened(file, master), expected);
}

QTEST_GUILESS_MAIN(TestMergeCommands)
#include "tst_mergecommands.moc"
