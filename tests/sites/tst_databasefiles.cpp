#include "MainWindow.h"
#include "PasswordPane.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using platform::Answer::Cancel;
using platform::Answer::No;
using platform::Answer::Ok;
using platform::Answer::Yes;

// Open Database and New Database on the real main window, with real files.
class TestDatabaseFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openQuestions_data();
    void openQuestions();
    void fileEnding_data();
    void fileEnding();
    void opensSiteDatabase_data();
    void opensSiteDatabase();
    void failedOpenKeepsDatabase_data();
    void failedOpenKeepsDatabase();
    void opensPasswordDatabase();
    void newDatabase_data();
    void newDatabase();
    void newDatabaseRefused_data();
    void newDatabaseRefused();

private:
    // Answers Yes to the first question (a site database), gives the file, then answers OK
    // to the messages that follow.
    void openSites(const QString& file, int messagesAfter = 0);
    QString writeFile(const QString& file, const QByteArray& bytes);
    store::RecordNavigator& data2() { return m_f->main().passwords()->navigator(); }

    std::unique_ptr<SiteFixture> m_f;
};

void TestDatabaseFiles::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestDatabaseFiles::cleanup()
{
    // The window goes first, so that a failed check leaves nothing behind for the next test.
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    const bool unused = !m_f->desktop.allAnswered();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!unused, "a queued answer was not used");
}

void TestDatabaseFiles::openSites(const QString& file, int messagesAfter)
{
    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueFile(file.isEmpty() ? file : m_f->data.path(file));
    for (int i = 0; i < messagesAfter; ++i) {
        m_f->desktop.queueAnswer(Ok);
    }
    m_f->commands().openDatabase();
}

QString TestDatabaseFiles::writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(m_f->data.path(file));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        return {};
    }
    return f.fileName();
}

void TestDatabaseFiles::openQuestions_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("tab"); // shown afterwards; -1: the file dialog is not shown

    QTest::newRow("yes: a site database") << QList<int>{Yes} << 0;
    QTest::newRow("no then yes: a password database") << QList<int>{No, Yes} << 1;
    QTest::newRow("no to both") << QList<int>{No, No} << -1;
    // Escape or the close box ends the command; it is not No to the first question.
    QTest::newRow("escape at the first question") << QList<int>{Cancel} << -1;
    QTest::newRow("no, then escape at the second") << QList<int>{No, Cancel} << -1;
}

void TestDatabaseFiles::openQuestions()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, tab);
    QVERIFY(m_f->start(QStringList{"Alpha"}));
    m_f->main().showTab(Tab(tab == 0 ? Tab::Passwords : Tab::Sites));
    for (int a : answers) {
        m_f->desktop.queueAnswer(a);
    }
    if (tab >= 0) {
        m_f->desktop.queueFile(QString()); // cancelled
    }
    m_f->commands().openDatabase();

    const QList<FakeDesktop::Message>& m = m_f->desktop.messages;
    QCOMPARE(m.size(), answers.size());
    QCOMPARE(m[0].text, QString("Do you want to open a database of Internet sites ?"));
    QCOMPARE(m[0].style, 292);
    QCOMPARE(m[0].title, QString("Internet Sites"));
    if (m.size() > 1) {
        QCOMPARE(m[1].text, QString("Do you want to opan a password database ?"));
        QCOMPARE(m[1].style, 292);
        QCOMPARE(m[1].title, QString("Passwords Database"));
    }
    if (tab < 0) {
        QCOMPARE(m_f->desktop.fileDialogs.size(), 0);
        QCOMPARE(m_f->main().currentTab(), Tab::Sites);
        QCOMPARE(m_f->list().items(), QStringList({"Alpha"}));
        return;
    }
    QCOMPARE(m_f->desktop.fileDialogs.size(), 1);
    const FakeDesktop::FileDialog& d = m_f->desktop.fileDialogs[0];
    QVERIFY(!d.save);
    QCOMPARE(d.settings.filter, QString("Sitelode Files (*.MDB)|*.MDB"));
    QCOMPARE(d.settings.title, QString("Select a File to Open"));
    QCOMPARE(d.settings.filterIndex, 1);
    QCOMPARE(d.settings.fileName, QString());
    // A cancelled dialog leaves the chosen tab shown and nothing else changed.
    QCOMPARE(int(m_f->main().currentTab()), tab);
    QCOMPARE(m_f->desktop.windowPointer, 0);
    QCOMPARE(m_f->list().items(), QStringList({"Alpha"}));
}

void TestDatabaseFiles::fileEnding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("small letters") << "other.mdb" << true;
    QTest::newRow("capital letters") << "OTHER.MDB" << true;
    QTest::newRow("nothing but the ending") << "mdb" << true;
    QTest::newRow("mixed case Mdb") << "other.Mdb" << false;
    QTest::newRow("mixed case mdB") << "other.mdB" << false;
    QTest::newRow("another ending") << "other.db" << false;
}

void TestDatabaseFiles::fileEnding()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->data.makeSites(file, SiteFixture::sites({"Xeno"}));
    openSites(file, accepted ? 0 : 1);
    if (accepted) {
        QCOMPARE(m_f->desktop.messages.size(), 1);
        QCOMPARE(m_f->list().items(), QStringList({"Xeno"}));
        return;
    }
    QCOMPARE(m_f->desktop.messages.size(), 2);
    QCOMPARE(m_f->desktop.messages[1].text, QString("This is the wrong file type!"));
    QCOMPARE(m_f->desktop.messages[1].style, 48);
    QCOMPARE(m_f->desktop.messages[1].title, QString("Error"));
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_f->data1().databaseName(), m_f->data.path("www.mdb"));
}

void TestDatabaseFiles::opensSiteDatabase_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("position");
    QTest::newRow("a named site current") << QStringList{"Alpha", "Beta"} << 1;
    QTest::newRow("a site without a name current") << QStringList{"Alpha", "<null>"} << 1;
    QTest::newRow("a site with an empty name current") << QStringList{"Alpha", ""} << 1;
    QTest::newRow("an empty table") << QStringList{} << 0;
}

void TestDatabaseFiles::opensSiteDatabase()
{
    QFETCH(QStringList, stored);
    QFETCH(int, position);
    QVERIFY(m_f->start(stored));
    if (position > 0) {
        m_f->moveQuietly(position);
    }
    m_f->data.makeSites("other.mdb", SiteFixture::sites({"<null>", "Xeno", "Yak"}));
    openSites("other.mdb");

    QCOMPARE(m_f->desktop.messages.size(), 1);
    // Whatever was current, the list holds the new file's names alone.
    QCOMPARE(m_f->list().items(), QStringList({"Xeno", "Yak"}));
    QCOMPARE(m_f->list().selectedIndex(), 0);
    QCOMPARE(m_f->currentName(), QString("Xeno"));
    QCOMPARE(m_f->data1().databaseName(), m_f->data.path("other.mdb"));
    QCOMPARE(m_f->data1().database().path(), m_f->data.path("other.mdb"));
    QCOMPARE(m_f->main().currentTab(), Tab::Sites);
    QCOMPARE(m_f->desktop.windowPointer, 0);
    QCOMPARE(m_f->directory().sync().suspended(), false);
}

void TestDatabaseFiles::failedOpenKeepsDatabase_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("not a database") << "notes.mdb";
    QTest::newRow("a database without WWW") << "other.mdb";
    QTest::newRow("an empty file") << "empty.mdb";
}

void TestDatabaseFiles::failedOpenKeepsDatabase()
{
    QFETCH(QString, file);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta", "Gamma"}));
    writeFile("notes.mdb", "Not a database at all, just some notes.\n");
    writeFile("empty.mdb", "");
    m_f->data.exec("other.mdb", "CREATE TABLE Sites(Name TEXT)");
    m_f->list().select(1);

    openSites(file, 1);

    QCOMPARE(m_f->desktop.messages.size(), 2);
    QCOMPARE(m_f->desktop.messages[1].text,
             QString("An error occured while opening this database, maybe it is not an Internet "
                     "sites database file."));
    QCOMPARE(m_f->desktop.messages[1].style, 48);
    QCOMPARE(m_f->desktop.messages[1].title, QString("Error"));
    QCOMPARE(m_f->directory().sync().suspended(), false);
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_f->list().selectedIndex(), 1);
    QCOMPARE(m_f->currentName(), QString("Beta"));
    QCOMPARE(m_f->data1().databaseName(), m_f->data.path("www.mdb"));
    QCOMPARE(m_f->data1().recordSource(), store::RecordSource::fromTable("WWW"));
    // The old file stays in use: moving, refreshing and adding reach it.
    m_f->data1().nextButton()->click();
    QCOMPARE(m_f->currentName(), QString("Gamma"));
    m_f->main().refreshDatabase();
    QCOMPARE(m_f->currentName(), QString("Alpha"));
    QCOMPARE(m_f->list().selectedIndex(), 0);
}

void TestDatabaseFiles::opensPasswordDatabase()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->list().select(1);
    m_f->data.makeSites("pass2.mdb", {});
    m_f->desktop.queueAnswer(No);
    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueFile(m_f->data.path("pass2.mdb"));
    m_f->commands().openDatabase();
    QCOMPARE(m_f->desktop.messages.size(), 2);
    QCOMPARE(data2().database().path(), m_f->data.path("pass2.mdb"));
    QCOMPARE(m_f->main().currentTab(), Tab::Passwords);
    // The sites are not touched.
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_f->list().selectedIndex(), 1);
    QCOMPARE(m_f->currentName(), QString("Beta"));

    // A file that is no database.
    writeFile("notes.mdb", "notes");
    m_f->desktop.queueAnswer(No);
    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueFile(m_f->data.path("notes.mdb"));
    m_f->desktop.queueAnswer(Ok);
    m_f->commands().openDatabase();
    QCOMPARE(m_f->desktop.messages.size(), 5);
    QCOMPARE(m_f->desktop.messages[4].text,
             QString("An error occured while opening this database, maybe it is not a password "
                     "database file."));
    QCOMPARE(m_f->desktop.messages[4].style, 48);
    QCOMPARE(m_f->desktop.messages[4].title, QString("Error"));
    QCOMPARE(data2().database().path(), m_f->data.path("pass2.mdb"));
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
}

void TestDatabaseFiles::newDatabase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists"); // a file of that name is there already
    QTest::newRow("name without extension") << "fresh" << false;
    QTest::newRow("name with extension") << "fresh.mdb" << false;
    QTest::newRow("over another file") << "old.mdb" << true;
}

void TestDatabaseFiles::newDatabase()
{
    QFETCH(QString, file);
    QFETCH(bool, exists);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->main().showTab(Tab::Passwords);
    // The template's own site shows that the copy is what gets opened.
    m_f->data.makeSites("blank.mdb", SiteFixture::sites({"From template"}));
    if (exists) {
        m_f->data.makeSites(file, SiteFixture::sites({"Old"}));
    }
    m_f->desktop.queueFile(m_f->data.path(file));
    m_f->commands().newDatabase();

    QCOMPARE(m_f->desktop.messages.size(), 0);
    QCOMPARE(m_f->desktop.fileDialogs.size(), 1);
    const FakeDesktop::FileDialog& d = m_f->desktop.fileDialogs[0];
    QVERIFY(d.save);
    QCOMPARE(d.settings.filter, QString("Sitelode Files (*.MDB)|*.MDB"));
    QCOMPARE(d.settings.title, QString("Save New Database As"));
    QCOMPARE(d.settings.filterIndex, 1);
    QCOMPARE(d.settings.fileName, QString());

    QCOMPARE(QDir(m_f->data.dir()).entryList({"fresh*"}, QDir::Files),
             exists ? QStringList{} : QStringList{file});
    QCOMPARE(m_f->data.storedNames(file), QStringList({"From template"}));
    QCOMPARE(m_f->data1().database().path(), m_f->data.path(file));
    QCOMPARE(m_f->list().items(), QStringList({"From template"}));
    QCOMPARE(m_f->list().selectedIndex(), -1);
    QCOMPARE(m_f->currentName(), QString("From template"));
    QCOMPARE(m_f->main().currentTab(), Tab::Passwords);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    // The template itself is untouched.
    QCOMPARE(m_f->data.storedNames("blank.mdb"), QStringList({"From template"}));
}

void TestDatabaseFiles::newDatabaseRefused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("haveTemplate");
    QTest::addColumn<QString>("text"); // empty: the dialog was cancelled, nothing is said

    QTest::newRow("cancelled") << "" << true << "";
    QTest::newRow("over the open site database")
        << "www.mdb" << true
        << "%file is the database in use now. Choose another name for the new database.";
    QTest::newRow("over the open password database")
        << "pass.mdb" << true
        << "%file is the database in use now. Choose another name for the new database.";
    QTest::newRow("template missing")
        << "fresh.mdb" << false
        << "The empty database %template is missing, so no new database was made.";
    QTest::newRow("target is a folder")
        << "folder.mdb" << true << "The new database %file could not be written.\n";
}

void TestDatabaseFiles::newDatabaseRefused()
{
    QFETCH(QString, file);
    QFETCH(bool, haveTemplate);
    QFETCH(QString, text);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    if (haveTemplate) {
        m_f->data.makeSites("blank.mdb", {});
    }
    QVERIFY(QDir(m_f->data.dir()).mkdir("folder.mdb"));
    m_f->list().select(1);
    const QString path = file.isEmpty() ? QString() : m_f->data.path(file);
    m_f->desktop.queueFile(path);
    if (!text.isEmpty()) {
        m_f->desktop.queueAnswer(Ok);
    }
    m_f->commands().newDatabase();

    QCOMPARE(m_f->desktop.messages.size(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        const QString expected =
            QString(text).replace("%file", path).replace("%template", m_f->data.path("blank.mdb"));
        QVERIFY2(m_f->desktop.messages[0].text.startsWith(expected),
                 qPrintable(m_f->desktop.messages[0].text));
        QCOMPARE(m_f->desktop.messages[0].style, 48);
        QCOMPARE(m_f->desktop.messages[0].title, QString("New Database"));
    }
    // Nothing changed: the files, the navigator, the list.
    QCOMPARE(m_f->storedNames(), QStringList({"Alpha", "Beta"}));
    QVERIFY(!QFile::exists(m_f->data.path("fresh.mdb")));
    QCOMPARE(m_f->data1().database().path(), m_f->data.path("www.mdb"));
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_f->list().selectedIndex(), 1);
    QCOMPARE(m_f->currentName(), QString("Beta"));
    QCOMPARE(data2().database().path(), m_f->data.path("pass.mdb"));
    QCOMPARE(m_f->directory().sync().suspended(), false);
}

QTEST_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
