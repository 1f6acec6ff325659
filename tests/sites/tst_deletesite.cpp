#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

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

QTEST_MAIN(TestDeleteSite)
#include "tst_deletesite.moc"
