#include "RecordNavigator.h"
#include "TestData.h"

#include <QTest>

using namespace store;

// Result sets over a whole table read their row ids only when a record past the first is
// needed, and walks read from the name index where the file has one. These check that what
// such a result set shows and changes is still what the file holds, in natural order.
class TestStoreWalks : public QObject
{
    Q_OBJECT

private slots:
    void changesRightAfterOpening_data();
    void changesRightAfterOpening();
    void naturalOrderWithScatteredRowIds_data();
    void naturalOrderWithScatteredRowIds();
    void exactScanWithoutNameIndex();
    void foldedNamesClash_data();
    void foldedNamesClash();

private:
    static QStringList walk(Recordset& rs);
};

QStringList TestStoreWalks::walk(Recordset& rs)
{
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        names << rs.value("Name").value_or("<null>");
    }
    return names;
}

void TestStoreWalks::changesRightAfterOpening_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("currentAfterMoveNext");
    QTest::newRow("delete the first record") << "delete" << QStringList{"B", "C"} << "B";
    QTest::newRow("add a record") << "add" << QStringList{"A", "B", "C", "D"} << "B";
    QTest::newRow("rename the first record") << "rename" << QStringList{"A2", "B", "C"} << "B";
}

void TestStoreWalks::changesRightAfterOpening()
{
    QFETCH(QString, change);
    QFETCH(QStringList, stored);
    QFETCH(QString, currentAfterMoveNext);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"}));
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();
    QCOMPARE(rs.value("Name"), Value("A"));
    if (change == "delete") {
        rs.remove();
    } else if (change == "add") {
        rs.addNew();
        rs.setValue("Name", "D");
        rs.update();
    } else {
        rs.setValue("Name", "A2");
        rs.update();
    }
    QCOMPARE(data.storedNames("www.mdb"), stored);
    QCOMPARE(rs.recordCount(), stored.size());
    rs.moveNext();
    QCOMPARE(rs.value("Name"), Value(currentAfterMoveNext));
    QCOMPARE(walk(rs), stored);
}

void TestStoreWalks::naturalOrderWithScatteredRowIds_data()
{
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<QStringList>("order");
    // The name index gives the row ids in name order; natural order is row id order.
    QTest::newRow("dense, names against row id order")
        << "(3, 'Alpha'), (1, 'Mu'), (2, 'Beta'), (4, NULL)"
        << QStringList{"Mu", "Beta", "Alpha", "<null>"};
    QTest::newRow("far apart and out of order")
        << "(1000000000000, 'Far'), (7, 'Seven'), (5, 'Five'), (-3, 'Minus')"
        << QStringList{"Minus", "Five", "Seven", "Far"};
}

void TestStoreWalks::naturalOrderWithScatteredRowIds()
{
    QFETCH(QString, inserts);
    QFETCH(QStringList, order);
    TestData data;
    const QString path = data.makeSites("www.mdb", {});
    data.exec("www.mdb", "INSERT INTO WWW(rowid, Name) VALUES " + inserts);
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();
    QStringList named = order;
    named.removeAll("<null>");
    // Walked at once, and walked again once the row ids have been read on their own.
    QCOMPARE(rs.collectToEnd(0), named);
    QCOMPARE(walk(rs), order);
    rs.moveFirst();
    rs.moveNext();
    QCOMPARE(rs.collectToEnd(0), named.mid(1));
    nav.refresh();
    QCOMPARE(nav.recordset().recordCount(), order.size());
    QCOMPARE(walk(nav.recordset()), order);
}

void TestStoreWalks::exactScanWithoutNameIndex()
{
    // A file made elsewhere has no index on the names: the scan reads the table, still exact.
    TestData data;
    data.exec("other.mdb", "CREATE TABLE www(name, address, description); "
                           "INSERT INTO www(name) VALUES ('alpha'), ('Alpha'), ('ALPHA');");
    RecordNavigator nav;
    nav.setDatabaseName(data.path("other.mdb"));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();
    QVERIFY(rs.scanForExact("name", "ALPHA"));
    QCOMPARE(rs.position(), 2);
    rs.moveFirst();
    QVERIFY(!rs.scanForExact("name", "aLPHA"));
    QVERIFY(rs.eof());
}

void TestStoreWalks::foldedNamesClash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("clash");
    // ASCII names are compared in place, the others folded in full (Unicode simple case
    // folding); a clash may cross the two.
    QTest::newRow("Kelvin sign stored, ASCII added")
        << QString::fromUtf8("\u212Aelvin") << "kELVIN" << true;
    QTest::newRow("ASCII stored, Kelvin sign added")
        << "KELVIN" << QString::fromUtf8("\u212Aelvin") << true;
    QTest::newRow("long s stored, ASCII added") << QString::fromUtf8("Ma\u017Fs") << "MASS" << true;
    QTest::newRow("sharp s is not double s")
        << QString::fromUtf8("Stra\u00DFe") << "STRASSE" << false;
    QTest::newRow("ASCII, one letter shorter") << "Alpha"
                                               << "ALPH" << false;
    QTest::newRow("ASCII, last letter differs") << "Alpha"
                                                << "ALPHB" << false;
}

void TestStoreWalks::foldedNamesClash()
{
    QFETCH(QString, stored);
    QFETCH(QString, added);
    QFETCH(bool, clash);
    TestData data;
    RecordNavigator nav;
    nav.setDatabaseName(data.makeSites("www.mdb", TestData::sitesNamed({"First", stored})));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    Recordset& rs = nav.recordset();
    QCOMPARE(rs.findFirst("Name", added), clash);
    QCOMPARE(rs.value("Name"), Value(clash ? stored : QString("First")));
    rs.addNew();
    rs.setValue("Name", added);
    if (clash) {
        QVERIFY_THROWS_EXCEPTION(StoreError, rs.update());
    } else {
        rs.update();
    }
    QCOMPARE(data.storedNames("www.mdb").size(), clash ? 2 : 3);
}

QTEST_MAIN(TestStoreWalks)
#include "tst_storewalks.moc"
