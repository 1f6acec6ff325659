#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Delete on the Internet Sites tab, on the real main window.
class TestDeleteSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deletesCurrentSite_data();
    void deletesCurrentSite();
    void cancelChangesNothing();
    void removesDeletedNameWhenSelectionDidNotFollow();
    void unsavedRenameIsTheNameRemoved();
    void emptyTableAsksNothing();
    void undoDeleteBringsTheWholeRowBack_data();
    void undoDeleteBringsTheWholeRowBack();
    void undoDeleteKeepsNamesUnique();

private:
    std::unique_ptr<SiteFixture> m_f;
};

void TestDeleteSite::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestDeleteSite::cleanup()
{
    // The window goes first, so that a failed check leaves nothing behind for the next test.
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    const bool unused = !m_f->desktop.allAnswered();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!unused, "a queued answer was not used");
}

void TestDeleteSite::deletesCurrentSite_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("current");

    const QStringList abc{"A", "B", "C"};
    QTest::newRow("first of three") << abc << 0 << QStringList{"B", "C"} << "C";
    QTest::newRow("middle of three") << abc << 1 << QStringList{"A", "C"} << "C";
    QTest::newRow("last of three") << abc << 2 << QStringList{"A", "B"} << "B";
    QTest::newRow("first of two") << QStringList{"A", "B"} << 0 << QStringList{"B"} << "B";
    QTest::newRow("second of two") << QStringList{"A", "B"} << 1 << QStringList{"A"} << "A";
    QTest::newRow("the only site") << QStringList{"A"} << 0 << QStringList{} << "<none>";
    QTest::newRow("a site without a name")
        << QStringList{"A", "<null>", "C"} << 1 << QStringList{"A", "C"} << "C";
}

void TestDeleteSite::deletesCurrentSite()
{
    QFETCH(QStringList, stored);
    QFETCH(int, position);
    QFETCH(QStringList, left);
    QFETCH(QString, current);
    QVERIFY(m_f->start(stored));
    m_f->moveQuietly(position);
    m_f->list().select(m_f->list().firstIndexOf(m_f->text1().text()));
    const QString shown = m_f->text1().text();

    m_f->desktop.queueAnswer(platform::Answer::Ok);
    m_f->main().deleteCommand();

    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->desktop.messages[0].text, "Are your sure you want to delete\n" + shown + " ?");
    QCOMPARE(m_f->desktop.messages[0].style, 17);
    QCOMPARE(m_f->desktop.messages[0].title, QString("Delete Record ?"));
    QStringList storedLeft = left;
    QCOMPARE(m_f->storedNames(), storedLeft);
    storedLeft.removeAll("<null>");
    QCOMPARE(m_f->list().items(), storedLeft);
    QCOMPARE(m_f->currentName(), current);
    QCOMPARE(m_f->list().selectedIndex(), -1);
    if (current != "<none>") {
        QCOMPARE(m_f->main().windowTitle(), "Tanselby Drovemark - " + current);
    }
    QCOMPARE(m_f->directory().sync().suspended(), false);
}

void TestDeleteSite::cancelChangesNothing()
{
    QVERIFY(m_f->start(QStringList{"A", "B", "C"}));
    m_f->list().select(1);
    m_f->desktop.queueAnswer(platform::Answer::Cancel);
    m_f->main().deleteCommand();
    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->storedNames(), QStringList({"A", "B", "C"}));
    QCOMPARE(m_f->list().items(), QStringList({"A", "B", "C"}));
    QCOMPARE(m_f->currentName(), QString("B"));
    QCOMPARE(m_f->list().selectedIndex(), 1);
}

void TestDeleteSite::removesDeletedNameWhenSelectionDidNotFollow()
{
    QVERIFY(m_f->start(QStringList{"A", "B", "C"}));
    // B is current while the list still selects A.
    m_f->moveQuietly(1);
    QCOMPARE(m_f->list().selectedIndex(), 0);
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    m_f->main().deleteCommand();
    QCOMPARE(m_f->storedNames(), QStringList({"A", "C"}));
    QCOMPARE(m_f->list().items(), QStringList({"A", "C"}));
}

void TestDeleteSite::unsavedRenameIsTheNameRemoved()
{
    QVERIFY(m_f->start(QStringList{"A", "B", "C"}));
    m_f->list().select(1);
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "Bee");
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    m_f->main().deleteCommand();
    QCOMPARE(m_f->desktop.messages[0].text, QString("Are your sure you want to delete\nBee ?"));
    QCOMPARE(m_f->storedNames(), QStringList({"A", "C"}));
    QCOMPARE(m_f->list().items(), QStringList({"A", "C"}));
}

void TestDeleteSite::emptyTableAsksNothing()
{
    QVERIFY(m_f->start(QStringList{}));
    // The strict desktop fails the test on any prompt.
    m_f->main().deleteCommand();
    QCOMPARE(m_f->desktop.messages.size(), 0);
    QCOMPARE(m_f->currentName(), QString("<none>"));
    QCOMPARE(m_f->directory().sync().suspended(), false);
}

namespace {

// Every row of WWW as SQLite quotes it, with its row id and a column another tool added.
QStringList rawSites(TestData& data)
{
    store::Connection db = store::Connection::open(data.path("www.mdb"));
    store::Statement st = db.prepare(
        "SELECT rowid, quote(Name), quote(Address), quote(Description), quote(Visits) FROM WWW "
        "ORDER BY rowid");
    QStringList rows;
    while (st.step()) {
        rows << QString::number(st.integer(0)) + "|" + *st.text(1) + "|" + *st.text(2) + "|" +
                    *st.text(3) + "|" + *st.text(4);
    }
    return rows;
}

} // namespace

void TestDeleteSite::undoDeleteBringsTheWholeRowBack_data()
{
    QTest::addColumn<QList<int>>("deleted"); // positions, one after the other
    QTest::newRow("the first") << QList<int>{0};
    QTest::newRow("the middle one") << QList<int>{1};
    QTest::newRow("the last") << QList<int>{2};
    QTest::newRow("two, brought back newest first") << QList<int>{1, 0};
}

void TestDeleteSite::undoDeleteBringsTheWholeRowBack()
{
    QFETCH(QList<int>, deleted);
    const QStringList names{"A", "B", "C"};
    m_f->data.makeSites("www.mdb", SiteFixture::sites(names));
    m_f->data.exec("www.mdb", "ALTER TABLE WWW ADD COLUMN Visits");
    m_f->data.exec("www.mdb", "UPDATE WWW SET Visits = CASE Name WHEN 'A' THEN 7 WHEN 'B' "
                              "THEN x'00ff' ELSE 2.5 END");
    const QStringList before = rawSites(m_f->data);
    QVERIFY(m_f->startWithFiles());
    QCOMPARE(rawSites(m_f->data), before);

    QStringList deletedNames;
    for (const int position : deleted) {
        m_f->moveQuietly(position);
        deletedNames.prepend(m_f->text1().text());
        m_f->desktop.queueAnswer(platform::Answer::Ok);
        m_f->main().deleteCommand();
        QCOMPARE(m_f->main().findChild<QLabel*>("Label5")->text(),
                 QString("Site deleted. Ctrl+Z brings it back."));
    }
    for (const QString& name : deletedNames) {
        m_f->main().undoDeleteCommand();
        QCOMPARE(m_f->main().findChild<QLabel*>("Label5")->text(), QString("Site brought back."));
        QCOMPARE(m_f->currentName(), name);
        QCOMPARE(m_f->list().selectedIndex(), m_f->list().firstIndexOf(name));
        QCOMPARE(m_f->main().windowTitle(), "Tanselby Drovemark - " + name);
    }
    // Each in its old place, every field as it was stored, the list in the table's order.
    QCOMPARE(rawSites(m_f->data), before);
    QCOMPARE(m_f->list().items(), names);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    m_f->main().undoDeleteCommand();
    QCOMPARE(m_f->main().findChild<QLabel*>("Label5")->text(),
             QString("There is no deleted site to bring back."));
}

void TestDeleteSite::undoDeleteKeepsNamesUnique()
{
    QVERIFY(m_f->start(QStringList{"A", "B", "C"}));
    m_f->moveQuietly(1);
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    m_f->main().deleteCommand();
    // C takes the deleted site's name in other letter case.
    QCOMPARE(m_f->text1().text(), QString("C"));
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "b");
    QVERIFY(m_f->data1().saveEdits());
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    m_f->main().undoDeleteCommand();
    QCOMPARE(m_f->desktop.messages.last().text,
             QString("The deleted site B cannot be brought back: a site of that name, in the "
                     "same or other letter case, is in the table already."));
    QCOMPARE(m_f->storedNames(), QStringList({"A", "b"}));
    QCOMPARE(m_f->list().items(), QStringList({"A", "b"}));

    // Once the name is free again, the site comes back.
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "Cee");
    QVERIFY(m_f->data1().saveEdits());
    m_f->main().undoDeleteCommand();
    QCOMPARE(m_f->storedNames(), QStringList({"A", "B", "Cee"}));
    QCOMPARE(m_f->list().items(), QStringList({"A", "B", "Cee"}));
    QCOMPARE(m_f->currentName(), QString("B"));
}

QTEST_MAIN(TestDeleteSite)
#include "tst_deletesite.moc"
