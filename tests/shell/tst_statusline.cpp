#include "ShellFixture.h"
#include "SiteList.h"
#include "StatusLine.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>

using namespace std::chrono_literals;

// What commands tell on the status line stays only while it is news: until the next command
// begins, or for a while; the toolbar's hints stay as they always have.
class TestStatusLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShellFixture::initOnce(); }
    void init() { m_f.init(); }
    void cleanup() { m_f.cleanup(); }

    void nextCommandEndsMessage_data();
    void nextCommandEndsMessage();
    void commandKeepsItsOwnMessage();
    void messageEndsAfterItsTime();
    void hintOutlastsCommandsAndTime();
    void followUpOnlyAfterItsMessage_data();
    void followUpOnlyAfterItsMessage();

private:
    StatusLine* line() const { return m_f.find<StatusLine>("Label5"); }

    ShellFixture m_f;
};

void TestStatusLine::nextCommandEndsMessage_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::newRow("menu item") << "menu" << 1;
    QTest::newRow("toolbar button") << "button" << 0;
    QTest::newRow("keys") << "keys" << 1;
    QTest::newRow("click on a site of the list") << "list" << 0;
    QTest::newRow("arrow of the navigator") << "arrow" << 0;
}

void TestStatusLine::nextCommandEndsMessage()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    m_f.pane->report("No log-in of Example News was found.", QString());
    QCOMPARE(line()->text(), QString("No log-in of Example News was found."));

    if (how == "menu") {
        m_f.main->action("mnuRefresher")->trigger();
        QCOMPARE(m_f.pane->calls.value(m_f.pane->calls.size() - 1), QString("refresh"));
    } else if (how == "button") {
        // Clicked without the pointer coming over it first, whose hint would take the line.
        m_f.main->button(MainWindow::SearchButton)->click();
    } else if (how == "keys") {
        m_f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
        QTest::keySequence(m_f.main.get(), QKeySequence("Ctrl+L"));
        QCOMPARE(m_f.pane->calls.value(m_f.pane->calls.size() - 1), QString("lock"));
    } else if (how == "list") {
        auto* list = m_f.find<SiteList>("List1");
        const QRect alpha = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, alpha.center());
        QCOMPARE(m_f.find<QLineEdit>("Text1")->text(), QString("Alpha"));
    } else {
        // From Gamma to Alpha.
        auto* next = m_f.find("Data1")->findChild<QAbstractButton*>("Next");
        QVERIFY(next);
        next->click();
        QCOMPARE(m_f.find<QLineEdit>("Text1")->text(), QString("Alpha"));
    }
    QCOMPARE(line()->text(), QString());
}

void TestStatusLine::commandKeepsItsOwnMessage()
{
    // A command's message shows through the command that wrote it, and through it again.
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab::Sites);
    m_f.main->action("mnuUndoDelete")->trigger();
    QCOMPARE(line()->text(), QString("There is no deleted site to bring back."));
    m_f.main->action("mnuUndoDelete")->trigger();
    QCOMPARE(line()->text(), QString("There is no deleted site to bring back."));
    m_f.main->action("mnuRefresher")->trigger();
    QCOMPARE(line()->text(), QString());
}

void TestStatusLine::messageEndsAfterItsTime()
{
    QVERIFY(m_f.start());
    QCOMPARE(line()->messageTime(), 10000ms);
    line()->setMessageTime(50ms);
    QSignalSpy writes(line(), &StatusLine::written);
    m_f.main->showStatus("The master password was changed.");
    QCOMPARE(line()->text(), QString("The master password was changed."));
    QTRY_COMPARE_WITH_TIMEOUT(line()->text(), QString(), 2000);
    // Shown and taken away: the line was drawn for both.
    QCOMPARE(writes.count(), 2);
    // A message shown again stays its whole time again.
    m_f.main->showStatus("Site brought back.");
    QTest::qWait(20);
    m_f.main->showStatus("Site brought back.");
    QTest::qWait(40);
    QCOMPARE(line()->text(), QString("Site brought back."));
    QTRY_COMPARE_WITH_TIMEOUT(line()->text(), QString(), 2000);
}

void TestStatusLine::hintOutlastsCommandsAndTime()
{
    // A toolbar hint stays until the pointer moves over the strip or the tabs, whatever runs.
    QVERIFY(m_f.start());
    line()->setMessageTime(20ms);
    m_f.main->showStatus("Site deleted. Ctrl+Z brings it back.");
    m_f.moveTo(m_f.main->button(MainWindow::OpenButton));
    QCOMPARE(line()->text(), QString("Open Database"));
    // Longer than the message would have stayed.
    QTest::qWait(100);
    m_f.main->action("mnuRefresher")->trigger();
    QCOMPARE(line()->text(), QString("Open Database"));
}

void TestStatusLine::followUpOnlyAfterItsMessage_data()
{
    QTest::addColumn<QString>("between"); // what happens after the copy message
    QTest::addColumn<QString>("shown");   // the line once the clipboard was cleared
    QTest::newRow("nothing") << ""
                             << "The clipboard was cleared.";
    QTest::newRow("the copy message's time ran out") << "time"
                                                     << "The clipboard was cleared.";
    QTest::newRow("another command") << "command"
                                     << "";
    QTest::newRow("a toolbar hint") << "hint"
                                    << "Search for Internet Site";
}

void TestStatusLine::followUpOnlyAfterItsMessage()
{
    QFETCH(QString, between);
    QFETCH(QString, shown);
    QVERIFY(m_f.start());
    line()->setMessageTime(30ms);
    const QString copied = "Password copied; the clipboard is cleared in 10 s.";
    m_f.pane->report(copied, QString());
    if (between == "time") {
        QTRY_COMPARE_WITH_TIMEOUT(line()->text(), QString(), 2000);
    } else if (between == "command") {
        m_f.main->action("mnuRefresher")->trigger();
    } else if (between == "hint") {
        m_f.moveTo(m_f.main->button(MainWindow::SearchButton));
    }
    m_f.pane->report("The clipboard was cleared.", copied);
    QCOMPARE(line()->text(), shown);
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
