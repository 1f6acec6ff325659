#include "PasswordFiles.h"
#include "RecordNavigator.h"
#include "StartedMainTest.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

using passfile::Entry;

namespace {

const QString Master = QStringLiteral("Attack-Master 5150");

const QVector<Entry> Entries{{"a.example", "ann", "Alpha-Secret-1"},
                             {"b.example", "bob", "Bravo-Secret-2"},
                             {"c.example", "cy", "Charlie-Secret-3"}};

// The entries of a file as they stand in the clear, without a vault.
QVector<Entry> clearEntries(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st =
        db.prepare(QStringLiteral("SELECT site, user, password FROM PASS ORDER BY _rowid_"));
    QVector<Entry> entries;
    while (st.step()) {
        entries.append({st.text(0).value_or(QString()), st.text(1).value_or(QString()),
                        st.text(2).value_or(QString())});
    }
    return entries;
}

bool hasVault(TestData& data, const QString& file)
{
    return data.queryValue(file, "SELECT count(*) FROM sqlite_schema WHERE name = 'vault'") ==
           store::Value("1");
}

} // namespace

// Password files prepared by someone who can write them, opened by the full edition: no
// password may be lost, shown under another entry, or left in the clear.
class TestAttacks : public StartedMainTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void attackedFile_data();
    void attackedFile();
    void stalledStepIsStopped();
    void openDatabaseTellsWhy_data();
    void openDatabaseTellsWhy();
    void othersCannotRead_data();
    void othersCannotRead();
    void siteChangedElsewhere_data();
    void siteChangedElsewhere();
    void entryChangedElsewhere_data();
    void entryChangedElsewhere();
    void siteFileSealedWhileOpen();

private:
    bool noteShown() { return m_main->findChild<QLabel*>("Unreadable")->isVisibleTo(m_main.get()); }
};

void TestAttacks::init()
{
    setUp();
}

void TestAttacks::cleanup()
{
    tearDown();
}

void TestAttacks::attackedFile_data()
{
    QTest::addColumn<bool>("sealed");          // the file has its vault before the attack
    QTest::addColumn<QStringList>("attack");   // SQL run on the file behind the program's back
    QTest::addColumn<QStringList>("answers");  // master passwords typed at start-up
    QTest::addColumn<QString>("told");         // what start-up says; empty: it starts quietly
    QTest::addColumn<bool>("unchanged");       // the file stays byte for byte as it was
    QTest::addColumn<QVector<Entry>>("after"); // what the file holds after, opened for its rows
    QTest::addColumn<bool>("note");            // the first entry shows as unreadable

    const QVector<Entry> none;
    QTest::newRow("column named rowid, sealed on first start")
        << false
        << QStringList{"DROP TABLE PASS",
                       "CREATE TABLE PASS(site TEXT, user TEXT, password TEXT, rowid INTEGER)",
                       "INSERT INTO PASS VALUES('a.example', 'ann', 'Alpha-Secret-1', 1), "
                       "('b.example', 'bob', 'Bravo-Secret-2', 1), "
                       "('c.example', 'cy', 'Charlie-Secret-3', NULL)"}
        << QStringList{Master} << QString() << false << Entries << false;
    QTest::newRow("vault dropped, clear entry planted")
        << true
        << QStringList{"DROP TABLE vault",
                       "INSERT INTO PASS VALUES('evil.example', 'eve', 'Planted-Clear-9')"}
        << QStringList{}
        << "This password file holds sealed passwords but its key is missing; it was left as "
           "it was."
        << true << none << false;
    QTest::newRow("passwords of two entries swapped")
        << true
        << QStringList{"CREATE TABLE kept AS SELECT site, password FROM PASS",
                       "UPDATE PASS SET password = (SELECT k.password FROM kept k WHERE k.site = "
                       "CASE PASS.site WHEN 'a.example' THEN 'b.example' WHEN 'b.example' THEN "
                       "'a.example' ELSE PASS.site END)",
                       "DROP TABLE kept"}
        << QStringList{Master} << QString() << true
        << QVector<Entry>{{"a.example", "ann", "<unreadable>"},
                          {"b.example", "bob", "<unreadable>"},
                          Entries[2]}
        << true;
    QTest::newRow("user of an entry renamed")
        << true << QStringList{"UPDATE PASS SET user = 'mallory' WHERE site = 'a.example'"}
        << QStringList{Master} << QString() << true
        << QVector<Entry>{{"a.example", "mallory", "<unreadable>"}, Entries[1], Entries[2]} << true;
    const QString triggers = QStringLiteral(
        "This password file has triggers on its password table, which would see every password "
        "in the clear; it was left as it was.");
    QTest::newRow("trigger copies every password away")
        << false
        << QStringList{"CREATE TABLE loot(p)", "CREATE TRIGGER steal AFTER UPDATE ON PASS BEGIN "
                                               "INSERT INTO loot VALUES(old.password); END"}
        << QStringList{} << triggers << true << Entries << false;
    QTest::newRow("trigger that takes ages")
        << false
        << QStringList{"CREATE TRIGGER stall AFTER UPDATE ON PASS BEGIN SELECT count(*) FROM "
                       "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "LIMIT 20000000) SELECT i FROM n); END"}
        << QStringList{} << triggers << true << Entries << false;
    QTest::newRow("file in write-ahead mode")
        << false << QStringList{"PRAGMA journal_mode = WAL"} << QStringList{Master} << QString()
        << false << Entries << false;
    QTest::newRow("password stored as a BLOB of text")
        << false
        << QStringList{"UPDATE PASS SET password = CAST(password AS BLOB) WHERE site = 'b.example'"}
        << QStringList{Master} << QString() << false << Entries << false;
    QTest::newRow("password stored as a BLOB that is no text")
        << false
        << QStringList{"UPDATE PASS SET password = x'416c70686180ff00fe' WHERE site = "
                       "'b.example'"}
        << QStringList{}
        << "This password file holds a password that is not text (entry 2); it was left as it "
           "was."
        << true << none << false;
}

void TestAttacks::attackedFile()
{
    QFETCH(bool, sealed);
    QFETCH(QStringList, attack);
    QFETCH(QStringList, answers);
    QFETCH(QString, told);
    QFETCH(bool, unchanged);
    QFETCH(QVector<Entry>, after);
    QFETCH(bool, note);
    const QString path = passfile::make(*m_data, "pass.mdb", Entries,
                                        sealed ? std::optional<QString>(Master) : std::nullopt);
    for (const QString& sql : attack) {
        m_data->exec("pass.mdb", sql);
    }
    const QByteArray before = passfile::bytes(path);
    if (!told.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }

    QCOMPARE(startMain(answers), told.isEmpty());
    if (told.isEmpty()) {
        QVERIFY(m_desktop->messages.isEmpty());
        m_main->showTab(Tab::Passwords);
        QCOMPARE(noteShown(), note);
        QCOMPARE(shown("Text5"), after[0].site);
        QCOMPARE(shown("Text7"), note ? QString() : after[0].password);
    } else {
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages[0].text, path + u'\n' + told);
    }
    if (!unchanged) {
        // Sealed now: no clear password in the file or beside it, while the program still has
        // it open and after.
        for (const QString& file : {path, path + "-journal", path + "-wal"}) {
            const QByteArray bytes = passfile::bytes(file);
            for (const Entry& e : Entries) {
                QVERIFY2(!bytes.contains(e.password.toUtf8()), qPrintable(file + e.password));
            }
        }
    }
    QVERIFY2(m_prompt->allAnswered(), "a queued master password was never asked for");
    m_prompt = nullptr;
    m_main.reset();

    if (unchanged) {
        QCOMPARE(passfile::bytes(path), before);
    }
    if (hasVault(*m_data, "pass.mdb")) {
        QCOMPARE(passfile::opened(path, Master), after);
    } else if (!after.isEmpty()) {
        QCOMPARE(clearEntries(path), after);
    }
    if (!unchanged) {
        // Sealed now: no clear password in the file or beside it.
        for (const QString& file : {path, path + "-journal", path + "-wal"}) {
            const QByteArray bytes = passfile::bytes(file);
            for (const Entry& e : Entries) {
                QVERIFY2(!bytes.contains(e.password.toUtf8()), qPrintable(file + e.password));
            }
        }
    }
}

void TestAttacks::stalledStepIsStopped()
{
    // A site file whose trigger would run for good on every change of a site.
    m_data->exec("www.mdb", "CREATE TRIGGER stall AFTER UPDATE ON WWW BEGIN SELECT count(*) FROM "
                            "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                            "SELECT i FROM n); END");
    passfile::make(*m_data, "pass.mdb", Entries, Master);
    const int limit = store::stepTimeLimit();
    store::setStepTimeLimit(1000);
    const auto restore = qScopeGuard([limit] { store::setStepTimeLimit(limit); });
    QVERIFY(startMain({Master}));
    const store::Value address = m_data->queryValue("www.mdb", "SELECT Address FROM WWW");
    auto* text2 = m_main->findChild<QLineEdit*>("Text2");
    text2->selectAll();
    QTest::keyClicks(text2, "https://elsewhere.example/");
    m_desktop->queueAnswer(platform::Answer::Ok);

    QElapsedTimer timer;
    timer.start();
    QVERIFY(!m_main->findChild<store::RecordNavigator*>("Data1")->saveEdits());
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY2(m_desktop->messages[0].text.contains("took more than 1 second over one step"),
             qPrintable(m_desktop->messages[0].text));
    // The edit stays on screen, the file as it was.
    QCOMPARE(text2->text(), QString("https://elsewhere.example/"));
    QCOMPARE(m_data->queryValue("www.mdb", "SELECT Address FROM WWW"), address);
}

void TestAttacks::openDatabaseTellsWhy_data()
{
    QTest::addColumn<QString>("damage"); // SQL on the sealed file; "text" makes it no database
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("told");
    QTest::newRow("master password cancelled")
        << QString() << QStringList{Cancel}
        << "No master password was given, so the passwords stay locked.";
    QTest::newRow("three wrong master passwords")
        << QString() << QStringList{"Wrong-1", "Wrong-2", "Wrong-3"}
        << "The master password was wrong 3 times, so the passwords stay locked.";
    QTest::newRow("its key missing")
        << "DROP TABLE vault" << QStringList{}
        << "This password file holds sealed passwords but its key is missing; it was left as "
           "it was.";
    QTest::newRow("its vault damaged")
        << "UPDATE vault SET salt = 'AAAA'" << QStringList{"Other-Master"}
        << "The vault of the password file is damaged; the file cannot be opened.";
    QTest::newRow("no database at all")
        << "text" << QStringList{}
        << "An error occured while opening this database, maybe it is not a password database "
           "file.";
}

void TestAttacks::openDatabaseTellsWhy()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, answers);
    QFETCH(QString, told);
    passfile::make(*m_data, "pass.mdb", Entries, Master);
    const QString other = passfile::make(*m_data, "other.mdb", {{"o.example", "oz", "Other-1"}},
                                         QStringLiteral("Other-Master"));
    if (damage == "text") {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database at all, just some text in a file named .mdb\n");
    } else if (!damage.isEmpty()) {
        m_data->exec("other.mdb", damage);
    }
    QVERIFY(startMain({Master}));
    queueAnswers(answers);
    m_desktop->queueAnswer(platform::Answer::No);
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueFile(other);
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->findChild<QAction*>("OpenDB")->trigger();
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(m_desktop->messages.size(), 3);
    QCOMPARE(m_desktop->messages[2].text, told);
    QCOMPARE(m_desktop->messages[2].title, QString("Error"));
    // The file that was open stays open.
    QCOMPARE(shown("Text7"), Entries[0].password);
}

void TestAttacks::othersCannotRead_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("sealed file opened at start-up") << "start";
    QTest::newRow("sealed file opened with Open Database") << "open";
    QTest::newRow("clear file sealed with Open Database") << "seal";
    QTest::newRow("file made by New Database") << "new";
}

void TestAttacks::othersCannotRead()
{
    QFETCH(QString, how);
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString pass = passfile::make(*m_data, "pass.mdb", Entries, Master);
    const QString other =
        passfile::make(*m_data, "other.mdb", Entries,
                       how == "open" ? std::optional<QString>(Master) : std::nullopt);
    passfile::make(*m_data, "blank.mdb", {});
    const QString made = m_data->path("made.mdb");
    QVERIFY(QFile::setPermissions(pass, shared));
    QVERIFY(QFile::setPermissions(other, shared));
    QVERIFY(QFile::setPermissions(m_data->path("blank.mdb"), shared));

    QVERIFY(startMain({Master}));
    QString target = pass;
    if (how == "open" || how == "seal") {
        m_prompt->queue(Master);
        m_main->openPasswordDatabase(other);
        target = other;
    } else if (how == "new") {
        m_desktop->queueFile(made);
        m_main->findChild<QAction*>("mnuNew")->trigger();
        target = made;
    }
    QVERIFY(m_desktop->messages.isEmpty());
    QVERIFY(QFile::exists(target));
    QCOMPARE(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

const QString SiteElsewhere =
    QStringLiteral("This site was changed elsewhere since it was shown; it was not saved.");
const QString EntryElsewhere =
    QStringLiteral("This entry was changed elsewhere since it was shown; it was not saved.");

void TestAttacks::siteChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere"); // SQL of another window, after Alpha was shown
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");       // empty: saved
    QTest::addColumn<QStringList>("stored"); // Alpha's name and address after the save
    QTest::newRow("address saved elsewhere, address edited here")
        << "UPDATE WWW SET Address = 'https://saved.example/' WHERE Name = 'Alpha'"
        << "Text2"
        << "https://typed.example/" << SiteElsewhere
        << QStringList{"Alpha", "https://saved.example/"};
    QTest::newRow("description saved elsewhere, name edited here")
        << "UPDATE WWW SET Description = 'Saved elsewhere' WHERE Name = 'Alpha'"
        << "Text1"
        << "Typed" << SiteElsewhere << QStringList{"Alpha", "https://alpha.example.org/"};
    QTest::newRow("name saved elsewhere in other letter case")
        << "UPDATE WWW SET Name = 'ALPHA' WHERE Name = 'Alpha'"
        << "Text2"
        << "https://typed.example/" << SiteElsewhere
        << QStringList{"ALPHA", "https://alpha.example.org/"};
    QTest::newRow("another site saved elsewhere")
        << "UPDATE WWW SET Address = 'https://saved.example/' WHERE Name = 'Bravo'"
        << "Text2"
        << "https://typed.example/" << QString() << QStringList{"Alpha", "https://typed.example/"};
    QTest::newRow("site deleted elsewhere")
        << "DELETE FROM WWW WHERE Name = 'Alpha'"
        << "Text2"
        << "https://typed.example/"
        << "The change could not be saved.\nThe record is no longer in the file: another "
           "program has deleted it, or the file is damaged.\n\nAdd it again as a new site?"
        << QStringList{};
}

// Two windows on one site file: a save never overwrites what the other saved unseen.
void TestAttacks::siteChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QStringList, stored);
    m_data->exec("www.mdb", "DELETE FROM WWW");
    m_data->exec("www.mdb", "INSERT INTO WWW VALUES('Alpha', 'https://alpha.example.org/', "
                            "'The Alpha site'), ('Bravo', 'https://bravo.example.org/', 'B')");
    passfile::make(*m_data, "pass.mdb", Entries, Master);
    QVERIFY(startMain({Master}));
    auto* edited = m_main->findChild<QLineEdit*>(box);
    QCOMPARE(shown("Text1"), QString("Alpha"));
    m_data->exec("www.mdb", elsewhere);
    edited->selectAll();
    QTest::keyClicks(edited, typed);
    // A site gone from the file is asked about once; No drops the edit, and the save is over.
    const bool gone = told.endsWith("?");
    if (!told.isEmpty()) {
        m_desktop->queueAnswer(gone ? platform::Answer::No : platform::Answer::Ok);
    }
    QCOMPARE(m_main->findChild<store::RecordNavigator*>("Data1")->saveEdits(),
             told.isEmpty() || gone);
    if (!told.isEmpty()) {
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages[0].text, told);
        // The edit stays on screen while it can still be saved; dropped, the box shows what
        // it showed before.
        QCOMPARE(edited->text(), gone ? QString("https://alpha.example.org/") : typed);
    }
    const store::Value name =
        m_data->queryValue("www.mdb", "SELECT Name FROM WWW ORDER BY rowid LIMIT 1");
    const store::Value address =
        m_data->queryValue("www.mdb", "SELECT Address FROM WWW ORDER BY rowid LIMIT 1");
    if (stored.isEmpty()) {
        QCOMPARE(name, store::Value("Bravo"));
        return;
    }
    QCOMPARE(name, store::Value(stored[0]));
    QCOMPARE(address, store::Value(stored[1]));
    // Refresh Database shows what is stored, without trying the refused save again.
    m_main->showTab(Tab::Sites);
    m_main->refreshDatabase();
    QCOMPARE(m_desktop->messages.size(), told.isEmpty() ? 0 : 1);
    QCOMPARE(shown("Text1"), stored[0]);
    QCOMPARE(shown("Text2"), stored[1]);
}

void TestAttacks::entryChangedElsewhere_data()
{
    QTest::addColumn<QString>("site");     // the entry another window saves
    QTest::addColumn<QString>("password"); // ... with this password
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("after"); // the first entry's password in the file
    QTest::newRow("password saved elsewhere, password edited here")
        << "a.example"
        << "Saved-Elsewhere-7"
        << "Text7"
        << "Typed-Here-8" << EntryElsewhere << "Saved-Elsewhere-7";
    QTest::newRow("password saved elsewhere, user edited here")
        << "a.example"
        << "Saved-Elsewhere-7"
        << "Text6"
        << "zed" << EntryElsewhere << "Saved-Elsewhere-7";
    QTest::newRow("another entry saved elsewhere") << "b.example"
                                                   << "Saved-Elsewhere-7"
                                                   << "Text7"
                                                   << "Typed-Here-8" << QString() << "Typed-Here-8";
}

// Two windows on one password file: a stale screen never overwrites a password saved a
// moment earlier by the other.
void TestAttacks::entryChangedElsewhere()
{
    QFETCH(QString, site);
    QFETCH(QString, password);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QFETCH(QString, after);
    const QString path = passfile::make(*m_data, "pass.mdb", Entries, Master);
    QVERIFY(startMain({Master}));
    m_main->showTab(Tab::Passwords);
    QCOMPARE(shown("Text7"), Entries[0].password);
    {
        // The other window saves its entry, sealed as the program seals it.
        store::Connection db = store::Connection::open(path);
        const auto vault = passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(Master));
        QVERIFY(vault);
        const QString user = site == "a.example" ? "ann" : "bob";
        store::Statement st =
            db.prepare(QStringLiteral("UPDATE PASS SET password = ?1 WHERE site = ?2"));
        st.bind(1, vault->seal(password, {site, user})).bind(2, store::Value(site));
        (void)st.step();
    }
    auto* edited = m_main->findChild<QLineEdit*>(box);
    edited->selectAll();
    QTest::keyClicks(edited, typed);
    if (!told.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    QCOMPARE(m_main->passwords()->navigator().saveEdits(), told.isEmpty());
    if (!told.isEmpty()) {
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages[0].text, told);
        QCOMPARE(edited->text(), typed);
    }
    const QVector<Entry> stored = passfile::opened(path, Master);
    QCOMPARE(stored[0].password, after);
    QCOMPARE(stored[0].user, QString("ann"));
    m_main->refreshDatabase();
    QCOMPARE(m_desktop->messages.size(), told.isEmpty() ? 0 : 1);
    QCOMPARE(shown("Text7"), after);
    QCOMPARE(shown("Text6"), stored[0].user);
}

// A site file made by the stock sqlite3 tool (no index, gaps in its row ids) open as the site
// database, then opened as a password file, which seals it: site edits stay in their records.
void TestAttacks::siteFileSealedWhileOpen()
{
    const QString sites = m_data->path("tool.mdb");
    const QString sql = "CREATE TABLE WWW(Name, Address, Description);"
                        "CREATE TABLE PASS(site, user, password);"
                        "INSERT INTO WWW(rowid, Name, Address) VALUES(3, 'C', 'https://c/'),"
                        " (7, 'E', 'https://e/'), (20, 'K', 'https://k/');"
                        "INSERT INTO PASS(rowid, site, user, password)"
                        " VALUES(4, 'c', 'cy', 'Tool-Pass-1');";
    const QString tool = QStandardPaths::findExecutable("sqlite3");
    if (!tool.isEmpty()) {
        QProcess process;
        process.start(tool, {sites, sql});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    } else {
        m_data->exec("tool.mdb", sql);
    }
    passfile::make(*m_data, "pass.mdb", Entries, Master);
    QVERIFY(startMain({Master}));
    // The site file opened as sites, its first site shown.
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueFile(sites);
    m_main->findChild<QAction*>("OpenDB")->trigger();
    QCOMPARE(shown("Text1"), QString("C"));
    // ... and as passwords, which seals it with a new master password.
    m_prompt->queue(QStringLiteral("Tool-Master"));
    m_main->openPasswordDatabase(sites);
    QCOMPARE(shown("Text7"), QString("Tool-Pass-1"));

    const qsizetype told = m_desktop->messages.size();
    auto* text2 = m_main->findChild<QLineEdit*>("Text2");
    text2->selectAll();
    QTest::keyClicks(text2, "https://c.typed/");
    auto* data1 = m_main->findChild<store::RecordNavigator*>("Data1");
    QTest::mouseClick(data1->nextButton(), Qt::LeftButton);
    QCOMPARE(shown("Text1"), QString("E"));
    text2->selectAll();
    QTest::keyClicks(text2, "https://e.typed/");
    QVERIFY(data1->saveEdits());
    QCOMPARE(m_desktop->messages.size(), told);
    QCOMPARE(m_data->storedNames("tool.mdb"), QStringList({"C", "E", "K"}));
    QCOMPARE(m_data->queryValue("tool.mdb", "SELECT group_concat(rowid || '=' || Address, ' ') "
                                            "FROM WWW"),
             store::Value("3=https://c.typed/ 7=https://e.typed/ 20=https://k/"));
}

QTEST_MAIN(TestAttacks)
#include "tst_attacks.moc"
