#include "RecordNavigator.h"
#include "Schema.h"
#include "TestData.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace store;

class TestRecordStore : public QObject
{
    Q_OBJECT

private slots:
    void openAndWalk();
};

void TestRecordStore::openAndWalk()
{
    TestData data;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta", "Gamma"}));
    RecordNavigator nav;
    QLineEdit name;
    nav.bind(&name, "Name");
    nav.setDatabaseName(data.path("www.mdb"));
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    QCOMPARE(name.text(), QString("Alpha"));
    QCOMPARE(nav.recordset().collectToEnd(0), QStringList({"Alpha", "Beta", "Gamma"}));
    QVERIFY(nav.recordset().eof());
}

QTEST_MAIN(TestRecordStore)
#include "tst_recordstore.moc"
