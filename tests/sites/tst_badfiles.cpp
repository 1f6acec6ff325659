#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SharedState.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "Sqlite.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using platform::Answer::Ok;
using platform::Answer::Yes;

// Odd files handed to Open Database as site databases: each either opens and works, or is
// refused with the open-failure message while the database in use stays in use. None changes.
class TestBadFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void siteFiles_data();
    void siteFiles();
    void lockedByAnotherWriter();

private:
    std::unique_ptr<SiteFixture> m_f;
};

void TestBadFiles::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestBadFiles::cleanup()
{
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
}

void TestBadFiles::siteFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("listed"); // empty: refused
    QTest::newRow("truncated after its first pages") << "truncated" << QStringList{};
    QTest::newRow("only the Name column") << "nameonly" << QStringList{"Solo"};
    QTest::newRow("extra columns") << "extra" << QStringList{"Extra"};
    QTest::newRow("other column types") << "types" << QStringList{"42", "Text"};
    QTest::newRow("a table without row ids") << "norowid" << QStringList{};
}

void TestBadFiles::siteFiles()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, listed);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    const QString path = m_f->data.path("odd.mdb");
    if (kind == "truncated") {
        QStringList many;
        for (int i = 0; i < 2000; ++i) {
            many << QStringLiteral("Site %1").arg(i);
        }
        m_f->data.makeSites("odd.mdb", TestData::sitesNamed(many));
        QFile f(path);
        QVERIFY(f.resize(3 * 4096));
    } else if (kind == "nameonly") {
        m_f->data.exec("odd.mdb", "CREATE TABLE WWW(Name); INSERT INTO WWW VALUES('Solo');");
    } else if (kind == "extra") {
        m_f->data.exec("odd.mdb", "CREATE TABLE WWW(Name, Address, Description, Rating INTEGER);"
                                  "INSERT INTO WWW VALUES('Extra', 'https://x.example/', 'd', 5);");
    } else if (kind == "types") {
        m_f->data.exec("odd.mdb", "CREATE TABLE WWW(Name INTEGER, Address BLOB, Description REAL);"
                                  "INSERT INTO WWW VALUES(42, x'414243', 1.5);"
                                  "INSERT INTO WWW VALUES('Text', NULL, NULL);");
    } else if (kind == "norowid") {
        m_f->data.exec("odd.mdb", "CREATE TABLE WWW(Name TEXT PRIMARY KEY, Address, Description)"
                                  " WITHOUT ROWID; INSERT INTO WWW VALUES('Keyed', 'a', 'b');");
    }
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueFile(path);
    if (listed.isEmpty()) {
        m_f->desktop.queueAnswer(Ok);
    }
    m_f->commands().openDatabase();
    QVERIFY(m_f->desktop.allAnswered());
    QVERIFY(!SuspendSync);
    if (listed.isEmpty()) {
        QCOMPARE(m_f->desktop.messages.last().title, QString("Error"));
        QVERIFY(m_f->desktop.messages.last().text.endsWith("an Internet sites database file."));
        QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(m_f->data1().database().path(), m_f->data.path("www.mdb"));
        QCOMPARE(m_f->text1().text(), QString("Alpha"));
    } else {
        QCOMPARE(m_f->list().items(), listed);
        QCOMPARE(m_f->text1().text(), listed.first());
        // The arrows walk it without a message.
        m_f->data1().lastButton()->click();
        QCOMPARE(m_f->text1().text(), listed.last());
    }
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

void TestBadFiles::lockedByAnotherWriter()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    // Another program holds a write transaction on the file the user works in.
    store::Connection other = store::Connection::open(m_f->data.path("www.mdb"));
    other.exec("BEGIN IMMEDIATE; INSERT INTO WWW(Name) VALUES('Pending');");
    QLineEdit* address = m_f->main().findChild<QLineEdit*>("Text2");
    address->setCursorPosition(address->text().size());
    QTest::keyClicks(address, "x");
    m_f->desktop.queueAnswer(Ok);
    m_f->data1().nextButton()->click();
    QCOMPARE(m_f->desktop.messages.size(), 1);
    QVERIFY2(m_f->desktop.messages[0].text.contains("locked"),
             qPrintable(m_f->desktop.messages[0].text));
    QVERIFY(address->text().endsWith("x"));
    // Once the other program lets go, the same move saves what was typed.
    other.exec("ROLLBACK");
    m_f->data1().nextButton()->click();
    QCOMPARE(m_f->data.storedSites("www.mdb")[0].address,
             store::Value("https://alpha.example.org/x"));
    QCOMPARE(m_f->data.storedNames("www.mdb"), QStringList({"Alpha", "Beta"}));
}

QTEST_MAIN(TestBadFiles)
#include "tst_badfiles.moc"
