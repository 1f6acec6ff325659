#include "AboutWindow.h"
#include "Geometry.h"
#include "ShellFixture.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

// The View menu's commands, topmost on load and the About window.
class TestViewCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShellFixture::initOnce(); }
    void init() { m_f.init(); }
    void cleanup() { m_f.cleanup(); }

    void ownHeightLeavesOutTheFrame_data();
    void ownHeightLeavesOutTheFrame();
    void heights_data();
    void heights();
    void sequences_data();
    void sequences();
    void shrinkHasFourWaysIn_data();
    void shrinkHasFourWaysIn();

    void alwaysOnTopChangesOnlyTheMainWindow();
    void dialogsTakeTopmostOnlyWhenCreated();
    void about_data();
    void about();

private:
    // Runs the commands named "T" (Toolbar) and "S" (Shrink/Max View) in turn.
    void run(const QString& commands);
    int wholeHeight() const { return m_f.main->frameGeometry().height(); }
    int tabsTopNow() const { return m_f.find("SSTab1")->y(); }

    ShellFixture m_f;
};

void TestViewCommands::run(const QString& commands)
{
    for (QChar c : commands) {
        if (c == 'T') {
            m_f.main->action("mnuToolbar")->trigger();
        } else if (c == 'S') {
            m_f.main->action("mnuShrink")->trigger();
        }
    }
}

void TestViewCommands::ownHeightLeavesOutTheFrame_data()
{
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("own");
    QTest::newRow("no frame") << 5280 << 0 << 352;
    QTest::newRow("caption bar and borders") << 5280 << 27 << 325;
    QTest::newRow("shrunk without toolbar") << 660 << 27 << 17;
    QTest::newRow("frame taller than the window") << 660 << 60 << 0;
}

void TestViewCommands::ownHeightLeavesOutTheFrame()
{
    QFETCH(int, whole);
    QFETCH(int, frame);
    QFETCH(int, own);
    QCOMPARE(geometry::ownHeight(whole, frame), own);
}

void TestViewCommands::heights_data()
{
    QTest::addColumn<QString>("before"); // commands that reach the prior state from start
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tabsTop");
    QTest::addColumn<bool>("toolbarAfter");
    QTest::addColumn<bool>("shrunkAfter");
    QTest::newRow("Toolbar, shown, normal") << ""
                                            << "T" << 4600 << 1 << false << false;
    QTest::newRow("Toolbar, shown, shrunk") << "S"
                                            << "T" << 660 << 720 << false << true;
    QTest::newRow("Toolbar, hidden, normal") << "T"
                                             << "T" << 5280 << 690 << true << false;
    QTest::newRow("Toolbar, hidden, shrunk") << "TS"
                                             << "T" << 1300 << 1 << true << true;
    QTest::newRow("Shrink, shown, normal") << ""
                                           << "S" << 1230 << 720 << true << true;
    QTest::newRow("Shrink, hidden, normal") << "T"
                                            << "S" << 680 << 1 << false << true;
    QTest::newRow("Shrink, shown, shrunk") << "S"
                                           << "S" << 5280 << 690 << true << false;
    QTest::newRow("Shrink, hidden, shrunk") << "TS"
                                            << "S" << 4050 << 1 << false << false;
}

void TestViewCommands::heights()
{
    QFETCH(QString, before);
    QFETCH(QString, command);
    QFETCH(int, height);
    QFETCH(int, tabsTop);
    QFETCH(bool, toolbarAfter);
    QFETCH(bool, shrunkAfter);
    QVERIFY(m_f.start());
    QCOMPARE(tabsTopNow(), twips::toPixels(720));
    const QPoint topLeft = m_f.main->frameGeometry().topLeft();
    const int width = m_f.main->frameGeometry().width();
    run(before);
    run(command);
    QCOMPARE(wholeHeight(), twips::toPixels(height));
    QCOMPARE(tabsTopNow(), twips::toPixels(tabsTop));
    QCOMPARE(m_f.find("SSTab1")->x(), 0);
    QCOMPARE(m_f.main->action("mnuToolbar")->isChecked(), toolbarAfter);
    QCOMPARE(m_f.main->action("mnuShrink")->isChecked(), shrunkAfter);
    QCOMPARE(m_f.find("Picture7")->isVisible(), toolbarAfter);
    // Only the bottom edge moves; the strip and the status line stay where they are.
    QCOMPARE(m_f.main->frameGeometry().topLeft(), topLeft);
    QCOMPARE(m_f.main->frameGeometry().width(), width);
    QCOMPARE(m_f.find("Picture7")->pos(), QPoint(0, 0));
    QCOMPARE(m_f.find("Label5")->y(), twips::toPixels(4335));
    // The window stays fixed at the height it was given.
    QCOMPARE(m_f.main->minimumSize(), m_f.main->maximumSize());
}

void TestViewCommands::sequences_data()
{
    QTest::addColumn<QString>("commands");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("tabsTop");
    // The same view reached by the two commands gets two different heights.
    QTest::newRow("shrunk without toolbar, by Toolbar") << "ST" << 660 << 720;
    QTest::newRow("shrunk without toolbar, by Shrink") << "TS" << 680 << 1;
    QTest::newRow("shrunk with toolbar, by Toolbar") << "STT" << 1300 << 720;
    QTest::newRow("shrunk with toolbar, by Shrink") << "S" << 1230 << 720;
    QTest::newRow("full without toolbar, by Toolbar") << "T" << 4600 << 1;
    QTest::newRow("full without toolbar, by Shrink") << "TSS" << 4050 << 1;
    QTest::newRow("hidden while shrunk, then restored") << "STS" << 4050 << 720;
    QTest::newRow("hidden and shown again") << "TT" << 5280 << 690;
    QTest::newRow("restored with toolbar moves the tabs up") << "SS" << 5280 << 690;
}

void TestViewCommands::sequences()
{
    QFETCH(QString, commands);
    QFETCH(int, height);
    QFETCH(int, tabsTop);
    QVERIFY(m_f.start());
    run(commands);
    QCOMPARE(wholeHeight(), twips::toPixels(height));
    QCOMPARE(tabsTopNow(), twips::toPixels(tabsTop));
}

void TestViewCommands::shrinkHasFourWaysIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("menu") << "menu" << true;
    QTest::newRow("keyboard") << "keyboard" << true;
    QTest::newRow("Command5 through its icon") << "icon" << true;
    QTest::newRow("double-click on the band below the strip") << "band" << true;
    QTest::newRow("double-click on the status line") << "status" << false;
    QTest::newRow("double-click on the strip") << "strip" << false;
}

void TestViewCommands::shrinkHasFourWaysIn()
{
    QFETCH(QString, how);
    QFETCH(bool, shrinks);
    QVERIFY(m_f.start());
    const int startHeight = wholeHeight();
    // Twice: in and out of the shrunk view.
    for (const int expected : {1230, 5280}) {
        if (how == "menu") {
            m_f.main->action("mnuShrink")->trigger();
        } else if (how == "keyboard") {
            m_f.main->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
            QTest::keyClick(m_f.main.get(), Qt::Key_V, Qt::AltModifier);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            QTest::keyClick(menu, Qt::Key_S);
        } else if (how == "icon") {
            m_f.clickAt(m_f.find("Picture6"));
        } else if (how == "band") {
            m_f.doubleClickAt(m_f.main->centralWidget(), twips::rect(3000, 690, 1, 1).topLeft());
        } else if (how == "status") {
            m_f.doubleClickAt(m_f.find("Label5"), QPoint(10, 5));
        } else {
            m_f.doubleClickAt(m_f.find("Picture7"), twips::rect(5000, 300, 1, 1).topLeft());
        }
        QCOMPARE(wholeHeight(), shrinks ? twips::toPixels(expected) : startHeight);
        QCOMPARE(m_f.main->action("mnuShrink")->isChecked(), shrinks && expected == 1230);
        if (!shrinks) {
            break;
        }
    }
}

void TestViewCommands::alwaysOnTopChangesOnlyTheMainWindow()
{
    QVERIFY(m_f.start());
    QDialog open(m_f.main.get());
    m_f.desktop->setTopmost(&open, true);
    QAction* top = m_f.main->action("mnuTop");
    QVERIFY(!top->isChecked());
    top->trigger();
    QVERIFY(top->isChecked());
    QVERIFY(m_f.desktop->isTopmost(m_f.main.get()));
    top->trigger();
    QVERIFY(!top->isChecked());
    QVERIFY(!m_f.desktop->isTopmost(m_f.main.get()));
    QVERIFY(m_f.desktop->isTopmost(&open));
}

void TestViewCommands::dialogsTakeTopmostOnlyWhenCreated()
{
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab::Sites);
    auto dialog = [this](const char* name) {
        return m_f.main->findChild<QWidget*>(QString::fromLatin1(name));
    };
    QAction* top = m_f.main->action("mnuTop");
    top->trigger();
    m_f.main->searchCommand();
    QPointer<QWidget> search = dialog("SEngine");
    QVERIFY(search);
    QVERIFY(m_f.desktop->isTopmost(search));
    m_f.main->addCommand();
    QPointer<QWidget> addBox = dialog("AddBox");
    QVERIFY(addBox);
    QVERIFY(m_f.desktop->isTopmost(addBox));

    // Turning the option off leaves the dialogs as they are; the search dialog is only hidden
    // between uses, so it stays topmost. The Add Site dialog is made anew and asks again.
    addBox->close();
    QTRY_VERIFY(addBox.isNull());
    top->trigger();
    search->hide();
    m_f.main->searchCommand();
    QCOMPARE(dialog("SEngine"), search.data());
    QVERIFY(m_f.desktop->isTopmost(search));
    m_f.main->addCommand();
    addBox = dialog("AddBox");
    QVERIFY(addBox);
    QVERIFY(!m_f.desktop->isTopmost(addBox));

    // An open dialog keeps its state when the option is turned on again.
    top->trigger();
    QVERIFY(!m_f.desktop->isTopmost(addBox));
}

void TestViewCommands::about_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("alwaysOnTop");
    QTest::addColumn<bool>("topmost");
    QTest::newRow("menu") << "menu" << false << false;
    QTest::newRow("menu, always on top") << "menu" << true << true;
    QTest::newRow("keyboard, always on top") << "keyboard" << true << true;
    QTest::newRow("logo") << "logo" << false << false;
    QTest::newRow("logo, always on top") << "logo" << true << false;
}

void TestViewCommands::about()
{
    QFETCH(QString, how);
    QFETCH(bool, alwaysOnTop);
    QFETCH(bool, topmost);
    QVERIFY(m_f.start());
    if (alwaysOnTop) {
        m_f.main->action("mnuTop")->trigger();
    }
    m_f.main->showTab(Tab::Sites);
    bool seen = false;
    QPointer<QWidget> about;
    whenModalShows([&](QWidget* modal) {
        seen = true;
        about = modal;
        QCOMPARE(modal->objectName(), QString("AboutHW"));
        QCOMPARE(modal->windowTitle(), QString("About"));
        QCOMPARE(m_f.desktop->isTopmost(modal), topmost);
        QVERIFY(modal->windowFlags() & Qt::Tool);
        // Placed as drawn, as wide, and taller by the lines that stood over one another.
        QCOMPARE(modal->mapToGlobal(QPoint(0, 0)), twips::rect(2730, 1605, 0, 0).topLeft());
        QCOMPARE(modal->width(), twips::toPixels(3375));
        QVERIFY(modal->height() >= twips::toPixels(4950));
        QCOMPARE(modal->palette().color(QPalette::Window), QColor(0, 0, 0));
        QCOMPARE(modal->palette().color(QPalette::WindowText), QColor(192, 192, 192));
        auto* label3 = modal->findChild<QLabel*>("Label3");
        QVERIFY(label3);
        QCOMPARE(label3->text(), AboutWindow::supportAddress());
        QCOMPARE(label3->y(), twips::toPixels(3600));
        // The copyright line where it was drawn, the address under it.
        auto* label2 = modal->findChild<QLabel*>("Label2");
        QCOMPARE(label2->text(), AboutWindow::copyrightLine());
        QCOMPARE(label2->y(), twips::toPixels(3960));
        auto* label4 = modal->findChild<QLabel*>("Label4");
        QCOMPARE(label4->text(), AboutWindow::postalAddress());
        QVERIFY(label4->y() > label2->geometry().bottom());
        auto* picture1 = modal->findChild<QLabel*>("Picture1");
        QCOMPARE(picture1->geometry(), twips::rect(240, 0, 2895, 3375));
        QCOMPARE(picture1->pixmap().size(), QSize(194, 226));
    });
    if (how == "menu") {
        m_f.main->action("About")->trigger();
    } else if (how == "keyboard") {
        m_f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
        QTest::keyClick(m_f.main.get(), Qt::Key_H, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QTest::keyClick(menu, Qt::Key_A);
    } else {
        QTest::mouseClick(m_f.find("Image1"), Qt::LeftButton);
    }
    QTRY_VERIFY(seen);
    // Closing destroys it: the next showing makes a new one.
    QTRY_VERIFY(about.isNull());
}

QTEST_MAIN(TestViewCommands)
#include "tst_viewcommands.moc"
