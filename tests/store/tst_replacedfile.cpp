#include "Database.h"
#include "RecordNavigator.h"
#include "StoreError.h"
#include "TestData.h"

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <filesystem>

using namespace store;

// A sync program delivers a file by writing a new copy beside it and renaming that over the
// path. The store must notice that the path names another file than the one it has open, and
// the navigator must carry on in the new copy: the record shown found again by its name, what
// was typed saved there only while the record holds what was shown, nothing written into the
// old file.
class TestReplacedFile : public QObject
{
    Q_OBJECT

private slots:
    void replacedOnDisk_data();
    void replacedOnDisk();
    void followKeepsTheRecordShown_data();
    void followKeepsTheRecordShown();
    void pendingEditGoesIntoTheNewCopy_data();
    void pendingEditGoesIntoTheNewCopy();
    void arrowsAndRefreshFollowFirst();

private:
    struct Opened
    {
        std::unique_ptr<RecordNavigator> nav = std::make_unique<RecordNavigator>();
        QLineEdit name, address;
    };
    std::unique_ptr<Opened> open(const QString& path);
};

namespace {

// What a sync program does: a copy of the file as it stands, changed by sql, renamed over it.
void deliverCopy(const TestData& data, const QString& file, const QString& sql)
{
    const QString copy = QStringLiteral(".syncthing.%1.tmp").arg(file);
    QFile::remove(data.path(copy));
    QVERIFY(QFile::copy(data.path(file), data.path(copy)));
    if (!sql.isEmpty()) {
        data.exec(copy, sql);
    }
    std::filesystem::rename(data.path(copy).toStdString(), data.path(file).toStdString());
}

} // namespace

std::unique_ptr<TestReplacedFile::Opened> TestReplacedFile::open(const QString& path)
{
    auto o = std::make_unique<Opened>();
    o->nav->bind(&o->name, "Name");
    o->nav->bind(&o->address, "Address");
    o->nav->setRecordKey({"Name"});
    o->nav->setDatabaseName(path);
    o->nav->setRecordSource(RecordSource::fromTable("WWW"));
    o->nav->refresh();
    return o;
}

void TestReplacedFile::replacedOnDisk_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("nothing happened") << "" << false;
    QTest::newRow("written in place by another program") << "in place" << false;
    QTest::newRow("a new copy renamed over the path") << "copy" << true;
    QTest::newRow("the path names nothing for a moment") << "away" << false;
    QTest::newRow("a new copy after a moment without any") << "away, copy" << true;
}

void TestReplacedFile::replacedOnDisk()
{
    QFETCH(QString, step);
    QFETCH(bool, replaced);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"A"}));
    std::unique_ptr<Database> db = Database::open(path);
    QVERIFY(!db->replacedOnDisk());
    if (step == "in place") {
        data.exec("www.mdb", "INSERT INTO WWW(Name) VALUES('B')");
    }
    if (step.startsWith("away")) {
        QVERIFY(QFile::rename(path, data.path("aside.mdb")));
        QVERIFY(QFile::copy(data.path("aside.mdb"), data.path("template.mdb")));
    }
    if (step.endsWith("copy")) {
        if (step.startsWith("away")) {
            QVERIFY(QFile::rename(data.path("template.mdb"), path));
        } else {
            deliverCopy(data, "www.mdb", "");
        }
    }
    QCOMPARE(db->replacedOnDisk(), replaced);
}

void TestReplacedFile::followKeepsTheRecordShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<qint64>("count");
    QTest::newRow("a site added before it")
        << "DELETE FROM WWW WHERE Name = 'A'; INSERT INTO WWW(Name) VALUES('D')"
        << "B" << 3LL;
    QTest::newRow("its address changed") << "UPDATE WWW SET Address = 'new' WHERE Name = 'B'"
                                         << "B" << 3LL;
    QTest::newRow("renamed in letter case only") << "UPDATE WWW SET Name = 'b' WHERE Name = 'B'"
                                                 << "b" << 3LL;
    QTest::newRow("deleted: the first site") << "DELETE FROM WWW WHERE Name = 'B'"
                                             << "A" << 2LL;
}

void TestReplacedFile::followKeepsTheRecordShown()
{
    QFETCH(QString, change);
    QFETCH(QString, shownAfter);
    QFETCH(qint64, count);
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"})));
    QVERIFY(o->nav->recordset().findFirst("Name", "B"));
    QSignalSpy replaced(o->nav.get(), &RecordNavigator::fileReplaced);
    QSignalSpy moved(o->nav.get(), &RecordNavigator::reposition);
    QVERIFY(!o->nav->followReplacedFile());

    deliverCopy(data, "www.mdb", change);
    QVERIFY(o->nav->followReplacedFile());
    QCOMPARE(replaced.count(), 1);
    QVERIFY(moved.count() >= 1);
    QCOMPARE(o->name.text(), shownAfter);
    QCOMPARE(o->address.text(), o->nav->recordset().value("Address").value_or(QString()));
    QCOMPARE(o->nav->recordset().recordCount(), count);
    // Once followed, the new copy is the file open.
    QVERIFY(!o->nav->followReplacedFile());
    QCOMPARE(replaced.count(), 1);
}

void TestReplacedFile::pendingEditGoesIntoTheNewCopy_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("storedAddress");
    QTest::addColumn<bool>("gone");
    QTest::newRow("the record as it was shown: saved into the new copy")
        << "INSERT INTO WWW(Name) VALUES('D')" << true << "typed" << false;
    QTest::newRow("the record changed in the other copy: refused, the edit kept")
        << "UPDATE WWW SET Address = 'theirs' WHERE Name = 'B'" << false << "theirs" << false;
    QTest::newRow("the record deleted in the other copy: told as gone")
        << "DELETE FROM WWW WHERE Name = 'B'" << true << "" << true;
}

void TestReplacedFile::pendingEditGoesIntoTheNewCopy()
{
    QFETCH(QString, change);
    QFETCH(bool, saved);
    QFETCH(QString, storedAddress);
    QFETCH(bool, gone);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"A", "B", "C"}));
    auto o = open(path);
    QVERIFY(o->nav->recordset().findFirst("Name", "B"));
    // The old file stays reachable under another name, to show that nothing is written there.
    std::filesystem::create_hard_link(path.toStdString(), data.path("old.mdb").toStdString());
    const QVector<TestData::Site> before = data.storedSites("old.mdb");
    o->address.setText("typed");
    o->address.textEdited("typed");
    QSignalSpy failed(o->nav.get(), &RecordNavigator::saveFailed);
    int goneTold = 0;
    connect(o->nav.get(), &RecordNavigator::recordGone, this, [&goneTold](RecordGoneEvent& event) {
        ++goneTold;
        QCOMPARE(event.values.value("Address"), QString("typed"));
    });

    deliverCopy(data, "www.mdb", change);
    QVERIFY(o->nav->followReplacedFile());
    // Followed, the edit is still in the box, not saved yet; an edit of a record the new copy
    // lacks is told at once, with what was typed, as any record deleted elsewhere.
    QCOMPARE(goneTold, gone ? 1 : 0);
    QCOMPARE(o->nav->isEdited(), !gone);
    if (!gone) {
        QCOMPARE(o->address.text(), QString("typed"));
    }

    QCOMPARE(o->nav->saveEdits(), saved);
    if (!gone) {
        QCOMPARE(data.queryValue("www.mdb", "SELECT Address FROM WWW WHERE Name = 'B'"),
                 Value(storedAddress));
    }
    if (!saved) {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(1).toBool(), true);
        QCOMPARE(o->address.text(), QString("typed"));
        QVERIFY(o->nav->isEdited());
    }
    const QVector<TestData::Site> after = data.storedSites("old.mdb");
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after[i].address, before[i].address);
    }
}

void TestReplacedFile::arrowsAndRefreshFollowFirst()
{
    TestData data;
    auto o = open(data.makeSites("www.mdb", TestData::sitesNamed({"A", "B"})));
    QSignalSpy replaced(o->nav.get(), &RecordNavigator::fileReplaced);
    // An arrow moves in the new copy: the next record after A there is D.
    deliverCopy(data, "www.mdb",
                "DELETE FROM WWW WHERE Name = 'B'; INSERT INTO WWW(Name) VALUES('D')");
    o->nav->nextButton()->click();
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(o->name.text(), QString("D"));
    // Refresh opens the new copy, and a write afterwards goes there, not to a deleted file.
    deliverCopy(data, "www.mdb", "INSERT INTO WWW(Name) VALUES('E')");
    o->nav->refresh();
    QCOMPARE(replaced.count(), 2);
    QCOMPARE(o->nav->recordset().recordCount(), 3);
    o->nav->recordset().addNew();
    o->nav->recordset().setValue("Name", QString("F"));
    o->nav->recordset().update();
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"A", "D", "E", "F"}));
}

QTEST_MAIN(TestReplacedFile)
#include "tst_replacedfile.moc"
