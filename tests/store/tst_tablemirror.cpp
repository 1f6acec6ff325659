#include "Database.h"
#include "RecordNavigator.h"
#include "TestData.h"
#include "WalkAhead.h"

#include <QFileInfo>
#include <QTest>

using namespace store;

// A database keeps a table's row ids and folded names across reloads, following its own
// writes. What a reload shows and what the uniqueness check refuses must still be what the
// file holds: after our own adds, renames and deletes, and after another program wrote.
class TestTableMirror : public QObject
{
    Q_OBJECT

private slots:
    void ownWritesAcrossReloads();
    void otherWritersAreSeen_data();
    void otherWritersAreSeen();
    void searchInNaturalOrder();
    void searchOfKeptNamesFollowsWrites_data();
    void searchOfKeptNamesFollowsWrites();
    void walkAheadShowsTheFileAsItIs_data();
    void walkAheadShowsTheFileAsItIs();
    void walkAheadMakesNoFile();

private:
    static QStringList walk(Recordset& rs);
    static void add(Recordset& rs, const QString& name);
    static bool refused(Recordset& rs, const QString& name);
};

QStringList TestTableMirror::walk(Recordset& rs)
{
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        names << rs.value("Name").value_or("<null>");
    }
    return names;
}

void TestTableMirror::add(Recordset& rs, const QString& name)
{
    rs.addNew();
    rs.setValue("Name", name);
    rs.update();
}

// Whether adding the name is refused as taken; an accepted name is stored.
bool TestTableMirror::refused(Recordset& rs, const QString& name)
{
    rs.addNew();
    rs.setValue("Name", name);
    try {
        rs.update();
        return false;
    } catch (const DuplicateNameError&) {
        rs.cancelUpdate();
        return true;
    }
}

void TestTableMirror::ownWritesAcrossReloads()
{
    TestData data;
    RecordNavigator nav;
    nav.setDatabaseName(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "Café"})));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    QCOMPARE(nav.recordset().collectToEnd(0), QStringList({"A", "B", "Café"}));

    // Each step reloads the table, as the commands do after their write.
    add(nav.recordset(), "Dé");
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), data.storedNames("www.mdb"));
    QVERIFY(refused(nav.recordset(), "DÉ"));
    QVERIFY(refused(nav.recordset(), "CAFÉ"));

    // A rename frees the old name and takes the new one.
    Recordset& rs = nav.recordset();
    QVERIFY(rs.findFirst("Name", "café"));
    rs.setValue("Name", "Ωmega");
    rs.update();
    nav.refresh();
    QVERIFY(refused(nav.recordset(), "ωMEGA"));
    QVERIFY(!refused(nav.recordset(), "café"));
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), QStringList({"A", "B", "Ωmega", "Dé", "café"}));

    // A delete frees its name; the next record takes the deleted one's place.
    QVERIFY(nav.recordset().findFirst("Name", "ωmega"));
    nav.recordset().remove();
    nav.refresh();
    QCOMPARE(nav.recordset().recordCount(), 4);
    QVERIFY(!refused(nav.recordset(), "ΩMEGA"));
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), data.storedNames("www.mdb"));
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "B", "Dé", "café", "ΩMEGA"}));
}

void TestTableMirror::otherWritersAreSeen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("free");
    // Another program writes between our reloads; a file's trigger writes along with us.
    QTest::newRow("another program adds a site") << ""
                                                 << "INSERT INTO WWW(Name) VALUES ('Éclair')"
                                                 << "ÉCLAIR"
                                                 << "Z";
    QTest::newRow("another program deletes a site") << ""
                                                    << "DELETE FROM WWW WHERE Name = 'Ébène'"
                                                    << "B"
                                                    << "ébène";
    QTest::newRow("another program renames a site")
        << ""
        << "UPDATE WWW SET Name = 'Ωmega' WHERE Name = 'B'"
        << "ωMEGA"
        << "b";
    QTest::newRow("a trigger adds a site with each of ours")
        << "CREATE TRIGGER copy AFTER INSERT ON WWW WHEN NEW.Name NOT LIKE 'copy %' BEGIN "
           "INSERT INTO WWW(Name) VALUES ('copy ' || NEW.Name); END"
        << ""
        << "COPY D"
        << "E";
    QTest::newRow("a trigger deletes a site with each of ours")
        << "CREATE TRIGGER gone AFTER INSERT ON WWW BEGIN DELETE FROM WWW WHERE Name = 'A'; END"
        << ""
        << "D"
        << "a";
}

void TestTableMirror::otherWritersAreSeen()
{
    QFETCH(QString, file);
    QFETCH(QString, other);
    QFETCH(QString, taken);
    QFETCH(QString, free);
    TestData data;
    RecordNavigator nav;
    nav.setDatabaseName(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "Ébène", "C"})));
    if (!file.isEmpty()) {
        data.exec("www.mdb", file);
    }
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    (void)nav.recordset().collectToEnd(0);
    // One write of our own first, so that what the database keeps has followed a write.
    QVERIFY(nav.recordset().findFirst("Name", "C"));
    nav.recordset().remove();
    add(nav.recordset(), "D");
    nav.refresh();
    if (!other.isEmpty()) {
        data.exec("www.mdb", other);
    }
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), data.storedNames("www.mdb"));
    QVERIFY(refused(nav.recordset(), taken));
    QVERIFY(!refused(nav.recordset(), free));
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), data.storedNames("www.mdb"));
}

void TestTableMirror::searchInNaturalOrder()
{
    // The search reads the name index, in name order; its records are in row id order.
    TestData data;
    const QString path = data.makeSites("www.mdb", {});
    data.exec("www.mdb", "INSERT INTO WWW(rowid, Name) VALUES (30, 'Alpha'), (10, 'Mu a'), "
                         "(20, 'Beta'), (5, 'Zeta'), (40, NULL)");
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::whereLike("WWW", "Name", "*A*"));
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), QStringList({"Zeta", "Mu a", "Beta", "Alpha"}));
}

void TestTableMirror::searchOfKeptNamesFollowsWrites_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("letter case") << "*alpha*" << QStringList{"Alpha", "Delta ALPHA"};
    QTest::newRow("beside a letter outside ASCII") << "*STRAßE" << QStringList{"Straße"};
    QTest::newRow("another script") << "*σίσυφος*" << QStringList{"ΣΊΣΥΦΟΣ"};
    QTest::newRow("deleted and renamed away") << "*gamma*" << QStringList{};
    QTest::newRow("renamed to") << "*ega" << QStringList{"Omega"};
    QTest::newRow("both ends") << "a*a" << QStringList{"Alpha"};
    QTest::newRow("one character") << "?LPHA" << QStringList{"Alpha"};
    QTest::newRow("a run across two names") << "*aStr*" << QStringList{};
    QTest::newRow("everything") << "*" << QStringList{"Alpha", "Straße",      "ΣΊΣΥΦΟΣ",
                                                      "Omega", "Delta ALPHA", ""};
}

void TestTableMirror::searchOfKeptNamesFollowsWrites()
{
    // Names kept for searching in memory; our own writes after that must be in what a search
    // finds, as they are in the file.
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);
    TestData data;
    RecordNavigator nav;
    nav.setDatabaseName(data.makeSites(
        "www.mdb", TestData::sitesNamed({"Alpha", "Straße", "ΣΊΣΥΦΟΣ", "beta gamma", "Gamma"})));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    (void)nav.recordset().collectToEnd(0);
    nav.database().keepForSearch("WWW");
    // A search waits for the names being read, and keeps them.
    QCOMPARE(
        Recordset(nav.database(), RecordSource::whereLike("WWW", "Name", "*mm*")).recordCount(), 2);
    add(nav.recordset(), "Delta ALPHA");
    add(nav.recordset(), "");
    QVERIFY(nav.recordset().findFirst("Name", "gamma"));
    nav.recordset().setValue("Name", "Omega");
    nav.recordset().update();
    QVERIFY(nav.recordset().findFirst("Name", "beta gamma"));
    nav.recordset().remove();

    nav.setRecordSource(RecordSource::whereLike("WWW", "Name", pattern));
    nav.refresh();
    auto shown = [](Recordset& rs) { return rs.recordCount() == 0 ? QStringList() : walk(rs); };
    QCOMPARE(shown(nav.recordset()), found);
    // A connection that kept nothing reads the same from the file.
    RecordNavigator fresh;
    fresh.setDatabaseName(nav.databaseName());
    fresh.setRecordSource(RecordSource::whereLike("WWW", "Name", pattern));
    fresh.refresh();
    QCOMPARE(shown(fresh.recordset()), found);
}

void TestTableMirror::walkAheadShowsTheFileAsItIs_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("free");
    // The names were read ahead before the database was opened; another program may write in
    // between, and a search must not be given the whole table.
    QTest::newRow("file unchanged") << ""
                                    << "" << QStringList{"A", "Ébène", "C"} << "ÉBÈNE"
                                    << "D";
    QTest::newRow("another program adds a site")
        << "INSERT INTO WWW(Name) VALUES ('Éclair')"
        << "" << QStringList{"A", "Ébène", "C", "Éclair"} << "ÉCLAIR"
        << "D";
    QTest::newRow("another program deletes a site") << "DELETE FROM WWW WHERE Name = 'Ébène'"
                                                    << "" << QStringList{"A", "C"} << "c"
                                                    << "ébène";
    QTest::newRow("another program renames a site")
        << "UPDATE WWW SET Name = 'Ωmega' WHERE Name = 'Ébène'"
        << "" << QStringList{"A", "Ωmega", "C"} << "ωMEGA"
        << "ébène";
    QTest::newRow("a search") << ""
                              << "*b*" << QStringList{"Ébène"} << "a"
                              << "D";
}

void TestTableMirror::walkAheadShowsTheFileAsItIs()
{
    QFETCH(QString, other);
    QFETCH(QString, pattern);
    QFETCH(QStringList, listed);
    QFETCH(QString, taken);
    QFETCH(QString, free);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"A", "Ébène", "C"}));
    auto ahead = std::make_unique<WalkAhead>(path, "WWW", "Name");
    QTRY_VERIFY(ahead->isDone());
    if (!other.isEmpty()) {
        data.exec("www.mdb", other);
    }
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(pattern.isEmpty() ? RecordSource::fromTable("WWW")
                                          : RecordSource::whereLike("WWW", "Name", pattern));
    nav.refresh();
    nav.database().offerWalkAhead(std::move(ahead));
    QCOMPARE(nav.recordset().collectToEnd(0), listed);
    QVERIFY(refused(nav.recordset(), taken));
    QVERIFY(!refused(nav.recordset(), free));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    QCOMPARE(walk(nav.recordset()), data.storedNames("www.mdb"));
}

void TestTableMirror::walkAheadMakesNoFile()
{
    TestData data;
    const QString path = data.path("www.mdb");
    WalkAhead ahead(path, "WWW", "Name");
    QVERIFY(!ahead.take(path, "WWW", "Name"));
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_MAIN(TestTableMirror)
#include "tst_tablemirror.moc"
