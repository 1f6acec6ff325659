// Faults found in the record store by the random walk and the fuzz targets, each pinned on the
// smallest file that shows it.
#include "RecordNavigator.h"
#include "SiteDirectory.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "TestData.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace store;

class TestStoreRegressions : public QObject
{
    Q_OBJECT

private slots:
    void columnNamedRowidKeepsRecordsApart_data();
    void columnNamedRowidKeepsRecordsApart();
    void newRecordAfterLargestRowIdIsFound();
    void searchFindsTextAfterNul_data();
    void searchFindsTextAfterNul();
    void damagedFileDeleteThatMissesRowFails();
    void refusedEditOfStoredRecordIsDropped();
    void boxesShowCurrentRecordAfterNewRecordSaved();
    void pendingNewRecordOnEmptyTableIsSavedByArrows();
    void moveCountsRecordSavedOnTheWay();
    void longStoredValueKeptWholeByLineBox();
    void viewIsRefusedAsTable();

private:
    static std::unique_ptr<SiteFixture> started(const QString& path)
    {
        auto f = std::make_unique<SiteFixture>();
        f->startTable(path);
        return f;
    }
};

void TestStoreRegressions::columnNamedRowidKeepsRecordsApart_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a column rowid") << "rowid, Name, Address, Description" << false;
    QTest::newRow("columns rowid and _rowid_")
        << "rowid, _ROWID_, Name, Address, Description" << false;
    QTest::newRow("columns rowid, _rowid_ and oid")
        << "rowid, _rowid_, OID, Name, Address, Description" << true;
}

void TestStoreRegressions::columnNamedRowidKeepsRecordsApart()
{
    // A file from another tool whose column "rowid" holds the same number in every row: the
    // store once deleted and rewrote by that column, so one delete emptied the table.
    QFETCH(QString, columns);
    QFETCH(bool, refused);
    TestData data;
    const int extra = int(columns.count(u',')) - 2;
    const QString ones = QStringLiteral("1, ").repeated(extra);
    data.exec("www.mdb",
              QStringLiteral(
                  "CREATE TABLE WWW(%1); INSERT INTO WWW VALUES(%2'A', 'a', ''); "
                  "INSERT INTO WWW VALUES(%2'B', 'b', ''); INSERT INTO WWW VALUES(%2'C', 'c', '');")
                  .arg(columns, ones));
    auto db = Database::open(data.path("www.mdb"));
    if (refused) {
        try {
            Recordset rs(*db, RecordSource::fromTable("WWW"));
            QFAIL("a table whose records cannot be told apart was opened");
        } catch (const StoreError& e) {
            QVERIFY2(e.text().contains("cannot be told apart"), qPrintable(e.text()));
        }
        return;
    }
    Recordset rs(*db, RecordSource::fromTable("WWW"));
    QCOMPARE(rs.recordCount(), 3);
    rs.moveNext();
    rs.setValue("Address", QString("changed"));
    rs.update();
    rs.remove();
    rs.moveNext();
    QCOMPARE(rs.value("Name"), Value("C"));
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "C"}));
    QCOMPARE(data.queryValue("www.mdb", "SELECT group_concat(Address) FROM WWW"), Value("a,c"));
}

void TestStoreRegressions::newRecordAfterLargestRowIdIsFound()
{
    // With the largest row id taken SQLite picks a free one at random; the result set kept
    // its row ids out of order and lost the new record to every look-up.
    TestData data;
    data.makeSites("www.mdb", TestData::sitesNamed({"First"}));
    data.exec("www.mdb", "INSERT INTO WWW(rowid, Name) VALUES(9223372036854775807, 'Last')");
    auto db = Database::open(data.path("www.mdb"));
    Recordset rs(*db, RecordSource::fromTable("WWW"));
    rs.moveLast();
    rs.addNew();
    rs.setValue("Name", QString("New"));
    rs.update();
    QCOMPARE(rs.value("Name"), Value("Last"));
    QVERIFY(rs.findFirst("Name", "new"));
    QCOMPARE(rs.value("Name"), Value("New"));
    rs.moveFirst();
    QCOMPARE(rs.collectToEnd(0), data.storedNames("www.mdb"));
    QVERIFY(rs.findFirst("Name", "Last"));
    QCOMPARE(rs.position(), 2);
}

void TestStoreRegressions::searchFindsTextAfterNul_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");
    const QString withNul = QString("ab") + QChar(0) + QString("CD");
    QTest::newRow("text after the NUL") << "*cd*" << QStringList{withNul};
    QTest::newRow("question mark stands for the NUL") << "ab?cd" << QStringList{withNul};
    QTest::newRow("text before the NUL") << "ab*" << QStringList{withNul, "abz"};
    QTest::newRow("the NUL itself")
        << QString("*") + QChar(0) + QString("*") << QStringList{withNul};
}

void TestStoreRegressions::searchFindsTextAfterNul()
{
    // SQL's LIKE ends a text at a NUL character: a name from another tool that holds one
    // could not be found by what follows it.
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);
    TestData data;
    const QString path = data.makeSites(
        "www.mdb", TestData::sitesNamed({QString("ab") + QChar(0) + QString("CD"), "abz"}));
    auto db = Database::open(path);
    Recordset rs(*db, RecordSource::whereLike("WWW", "Name", pattern));
    QCOMPARE(rs.collectToEnd(0), found);
}

void TestStoreRegressions::damagedFileDeleteThatMissesRowFails()
{
    // A damaged file (found by fuzzing) lists a password row that the delete by row id then
    // misses: the store reported the delete done, the entry vanished from the result set and
    // came back on the next refresh.
    TestData data;
    const QString path = data.path("pass.mdb");
    QVERIFY(QFile::copy(QStringLiteral(FUZZ_CORPUS "/database/damaged-delete-misses-row"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto db = Database::open(path);
    Recordset rs(*db, RecordSource::fromTable("PASS"));
    rs.addNew();
    rs.setValue("site", QString("x"));
    rs.update();
    rs.moveLast();
    rs.setValue("password", QString("y"));
    rs.update();
    rs.moveFirst();
    const qint64 before = rs.recordCount();
    try {
        rs.remove();
        QFAIL("the delete of a row the file does not give up was reported done");
    } catch (const StoreError& e) {
        QVERIFY2(e.text().contains("no longer in the file"), qPrintable(e.text()));
    }
    QCOMPARE(rs.recordCount(), before);
    QVERIFY(rs.hasCurrent());
}

void TestStoreRegressions::refusedEditOfStoredRecordIsDropped()
{
    // A refused edit stayed pending, so field 0 read the refused name: the Validate handler
    // then rewrote the list entry of another site.
    TestData data;
    auto f = started(data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"})));
    Recordset& rs = f->data1().recordset();
    rs.setValue("Name", QString("BETA"));
    QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
    QCOMPARE(rs.editMode(), EditMode::None);
    QCOMPARE(rs.value(0), Value("Alpha"));
    f->text1().selectAll();
    QTest::keyClicks(&f->text1(), "Alpine");
    f->data1().nextButton()->click();
    QCOMPARE(f->list().items(), QStringList({"Alpine", "Beta"}));
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Alpine", "Beta"}));
}

void TestStoreRegressions::boxesShowCurrentRecordAfterNewRecordSaved()
{
    // After a new record was saved the record before it was current again, but the boxes
    // still showed the new one: an address typed there went into the other record, and the
    // list entry of that record was rewritten with the new record's name.
    TestData data;
    auto f = started(data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"})));
    Recordset& rs = f->data1().recordset();
    rs.addNew();
    rs.setValue("Name", QString("Gamma"));
    rs.update();
    QCOMPARE(f->text1().text(), QString("Alpha"));
    QCOMPARE(f->text2().text(), QString("https://alpha.example.org/"));
    f->text2().selectAll();
    QTest::keyClicks(&f->text2(), "https://alpha.example/");
    f->data1().nextButton()->click();
    QCOMPARE(f->list().items(), QStringList({"Alpha", "Beta"}));
    const auto stored = data.storedSites("www.mdb");
    QCOMPARE(stored[0].address, Value("https://alpha.example/"));
    QCOMPARE(stored[2].name, Value("Gamma"));
    QCOMPARE(stored[2].address, Value());
}

void TestStoreRegressions::pendingNewRecordOnEmptyTableIsSavedByArrows()
{
    // A new record left pending on an empty table (its save failed) could not be saved by
    // the arrows: MoveFirst and MoveLast failed before Validate ran.
    TestData data;
    auto f = started(data.makeSites("www.mdb", {}));
    f->data1().recordset().addNew();
    QTest::keyClicks(&f->text1(), "Gamma");
    f->data1().nextButton()->click();
    QVERIFY(f->desktop.messages.isEmpty());
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Gamma"}));
    QCOMPARE(f->list().items(), QStringList({"Gamma"}));
    QCOMPARE(f->text1().text(), QString("Gamma"));
    QCOMPARE(f->list().selectedIndex(), 0);
}

void TestStoreRegressions::moveCountsRecordSavedOnTheWay()
{
    // Move n clamped its target to the count from before the pending new record was saved,
    // and so stopped on the new record instead of going past the end.
    TestData data;
    RecordNavigator nav;
    QLineEdit name;
    nav.bind(&name, "Name");
    nav.setDatabaseName(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();
    rs.moveLast();
    rs.addNew();
    QTest::keyClicks(&name, "C");
    rs.move(2);
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "B", "C"}));
    QVERIFY(rs.eof());
    rs.movePrevious();
    QCOMPARE(rs.value("Name"), Value("C"));
}

void TestStoreRegressions::longStoredValueKeptWholeByLineBox()
{
    // A line box cut an address longer than its 32767-character limit when it showed it, and
    // an edit of the address then saved it cut: the rest of the stored text was lost.
    TestData data;
    const QString longAddress = "data:text/plain," + QString(40000, u'a');
    auto f = started(data.makeSites("www.mdb", {{"Alpha", longAddress, "d"}, {"Beta", "b", "d"}}));
    QCOMPARE(f->text2().text().size(), longAddress.size());
    f->text2().end(false);
    QTest::keyClicks(&f->text2(), "z");
    f->data1().nextButton()->click();
    QVERIFY(data.storedSites("www.mdb")[0].address == Value(longAddress + "z"));
}

void TestStoreRegressions::viewIsRefusedAsTable()
{
    // SQLite gives a view null row ids, so a view named WWW opened as the site table: its
    // records were listed and then failed on every read as records gone from the file.
    TestData data;
    data.exec("www.mdb", "CREATE TABLE t(Name, Address, Description); "
                         "INSERT INTO t VALUES('A', 'a', 'd'); CREATE VIEW www AS SELECT * FROM t");
    auto db = Database::open(data.path("www.mdb"));
    try {
        Recordset rs(*db, RecordSource::fromTable("WWW"));
        QFAIL("a view was opened as a table");
    } catch (const StoreError& e) {
        QVERIFY2(e.text().contains("is a view"), qPrintable(e.text()));
    }
}

QTEST_MAIN(TestStoreRegressions)
#include "tst_storeregressions.moc"
