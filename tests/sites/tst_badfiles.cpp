#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "Sqlite.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

using platform::Answer::No;
using platform::Answer::Ok;
using platform::Answer::Yes;

namespace {

// Writes a file as another tool would, without the limits this program sets on its own
// connections (a value of any length).
void execElsewhere(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// What a file holds, read as another tool would: its schema and every password's site, user
// and length.
QString passwordContents(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT group_concat(name || ':' || sql, ';') FROM sqlite_schema), "
                       "(SELECT group_concat(site || '/' || user || '/' || length(password), ';') "
                       "FROM PASS)",
                       -1, &st, nullptr);
    QString text;
    if (sqlite3_step(st) == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + u'|' +
               QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return text;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nine megabytes, above the longest value the program reads.
const char* const OverlongText = "replace(hex(zeroblob(4718592)), '0', 'x')";

} // namespace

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
    void passwordFiles_data();
    void passwordFiles();
    void overlongValueIsRefused();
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
    QTest::newRow("a virtual table") << "virtual" << QStringList{};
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
    } else if (kind == "virtual") {
        // Its module would read and write the file's hidden tables for it.
        m_f->data.exec("odd.mdb", "CREATE VIRTUAL TABLE WWW USING fts5(Name, Address, Description);"
                                  "INSERT INTO WWW VALUES('Indexed', 'https://x.example/', 'd');");
    } else if (kind == "overlong") {
        m_f->data.makeSites("odd.mdb", TestData::sitesNamed({"Short", "Long"}));
        execElsewhere(path, qPrintable(QStringLiteral("UPDATE WWW SET Description = %1 WHERE "
                                                      "Name = 'Long'")
                                           .arg(OverlongText)));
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
    QVERIFY(!m_f->directory().sync().suspended());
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

void TestBadFiles::passwordFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a virtual PASS") << "virtual";
    QTest::newRow("a password longer than 8 MB") << "overlong";
}

// Refused with the open-failure message before anything is asked or written; the password
// file in use stays in use.
void TestBadFiles::passwordFiles()
{
    QFETCH(QString, kind);
    QVERIFY(m_f->start(QStringList{"Alpha"}));
    const QString path = m_f->data.path("odd.mdb");
    if (kind == "virtual") {
        m_f->data.exec("odd.mdb", "CREATE VIRTUAL TABLE PASS USING fts5(site, user, password);"
                                  "INSERT INTO PASS VALUES('mail', 'me', 'secret');");
    } else {
        m_f->data.makeSites("odd.mdb", {});
        execElsewhere(
            path,
            qPrintable(
                QStringLiteral("INSERT INTO PASS VALUES('mail', 'me', %1)").arg(OverlongText)));
    }
    const QString before = passwordContents(path);
    QVERIFY(before.contains("mail/me/"));
    m_f->desktop.queueAnswer(No);
    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueFile(path);
    m_f->desktop.queueAnswer(Ok);
    m_f->commands().openDatabase();
    QVERIFY(m_f->desktop.allAnswered());
    QCOMPARE(m_f->desktop.messages.last().text,
             QString("An error occured while opening this database, maybe it is not a password "
                     "database file."));
    QCOMPARE(passwordContents(path), before);
}

// A site whose description is longer than the program reads shows its other fields and says
// why the description is empty; an edit of it is refused, and the file is left as it is.
void TestBadFiles::overlongValueIsRefused()
{
    const QString path = m_f->data.makeSites("www.mdb", TestData::sitesNamed({"Short", "Long"}));
    execElsewhere(path, qPrintable(QStringLiteral("UPDATE WWW SET Description = %1 WHERE Name "
                                                  "= 'Long'")
                                       .arg(OverlongText)));
    const QByteArray before = bytesOf(path);
    QVERIFY(m_f->startWithFiles());
    QCOMPARE(m_f->list().items(), QStringList({"Short", "Long"}));
    m_f->desktop.queueAnswer(Ok);
    m_f->data1().nextButton()->click();
    QTRY_COMPARE(m_f->desktop.messages.size(), 1);
    QVERIFY2(m_f->desktop.messages[0].text.contains("longer than 8 MB"),
             qPrintable(m_f->desktop.messages[0].text.left(300)));
    QCOMPARE(m_f->text1().text(), QString("Long"));
    QCOMPARE(m_f->main().findChild<QLineEdit*>("Text2")->text(),
             QString("https://long.example.org/"));
    QCOMPARE(m_f->main().findChild<QPlainTextEdit*>("Text3")->toPlainText(), QString());

    // An edit cannot be saved over it: the store refuses, and says why.
    m_f->text1().setCursorPosition(4);
    QTest::keyClicks(&m_f->text1(), "er");
    m_f->desktop.queueAnswer(Ok);
    m_f->data1().previousButton()->click();
    QTRY_COMPARE(m_f->desktop.messages.size(), 2);
    QVERIFY2(m_f->desktop.messages[1].text.contains("longer than 8 MB"),
             qPrintable(m_f->desktop.messages[1].text.left(300)));
    QVERIFY(m_f->desktop.allAnswered());
    QCOMPARE(bytesOf(path), before);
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
