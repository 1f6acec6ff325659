#include "SearchDialog.h"
#include "ShellFixture.h"
#include "SiteCommands.h"
#include "SiteList.h"
#include "StatusLine.h"
#include "TabControl.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>

namespace {

QString boxText(const QWidget* box)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
        return line->text();
    }
    const auto* plain = qobject_cast<const QPlainTextEdit*>(box);
    return plain ? plain->toPlainText() : QString();
}

} // namespace

// The main window: its layout, the status-line hints, the caption and the dispatch of the
// commands that depend on the tab shown.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ShellFixture::initOnce(); }
    void init() { m_f.init(); }
    void cleanup() { m_f.cleanup(); }

    void fontsHaveMetricCompatibleFaces_data();
    void fontsHaveMetricCompatibleFaces();
    void windowOpensAsLaidOut();
    void controlsStandWhereLaidOut_data();
    void controlsStandWhereLaidOut();

    void hints_data();
    void hints();
    void hintIsWrittenOnlyWhenItDiffers();
    void pointerMovesClearOrKeepHint_data();
    void pointerMovesClearOrKeepHint();

    void captionFollowsNameField();
    void captionStaysPlainWithEmptyTable();
    void descriptionKeepsStoredTextLongerThanLimit();

    void commandsFollowTab_data();
    void commandsFollowTab();
    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void toolbarButtonsLeaveTheTabOrder();
    void connectHasThreeWaysIn_data();
    void connectHasThreeWaysIn();

    void loginItemsFollowEachMenusOwn();
    void paneWordOverAnotherOnlyWhileItShows();
    void loginCommands_data();
    void loginCommands();

private:
    ShellFixture m_f;
};

void TestMainWindow::fontsHaveMetricCompatibleFaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
}

void TestMainWindow::fontsHaveMetricCompatibleFaces()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    QCOMPARE(QFontInfo(fonts::make(family, 8.25, true)).family(), face);
}

void TestMainWindow::windowOpensAsLaidOut()
{
    QVERIFY(m_f.start());
    MainWindow& main = *m_f.main;
    QWidget* client = main.centralWidget();
    // The client area lies below the menu bar, at 1575, 1800 on the screen.
    QCOMPARE(QRect(client->mapToGlobal(QPoint(0, 0)), client->size()),
             twips::rect(1575, 1800, 6135, 4590));
    QCOMPARE(main.menuBar()->geometry().bottom() + 1, client->y());
    QCOMPARE(main.minimumSize(), main.maximumSize());
    QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(main.palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(main.font().family(), QString("MS Sans Serif"));
    QVERIFY(main.font().bold());

    auto* tabs = m_f.find<TabControl>("SSTab1");
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(tabs->tabBar()->tabText(0), QString("Internet Sites"));
    QCOMPARE(tabs->tabBar()->tabText(1), QString("Passwords"));
    QCOMPARE(tabs->tabBar()->font().family(), QString("Times New Roman"));
    QCOMPARE(tabs->tabBar()->font().pointSizeF(), 11.25);
    QCOMPARE(tabs->tabBar()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    // The strip is 300 high, or as high as the style draws its tabs: no caption is cut off.
    QVERIFY(tabs->tabBar()->height() >= twips::toPixels(300));
    for (int i = 0; i < tabs->tabBar()->count(); ++i) {
        QVERIFY2(tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)),
                 qPrintable(tabs->tabBar()->tabText(i)));
    }
    // The tab strip ends above the first control of a tab.
    QVERIFY(tabs->tabBar()->geometry().bottom() < m_f.find("Text1")->y());
    // Only the current tab's controls show.
    QVERIFY(m_f.find("Text5")->isVisible());
    QVERIFY(!m_f.find("Text1")->isVisible());
    QCOMPARE(m_f.find<QLabel>("Label5")->text(), QString());

    // Every control the user works with can be named by a screen reader.
    const QList<QWidget*> controls = main.findChildren<QWidget*>();
    for (QWidget* w : controls) {
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || qobject_cast<SiteList*>(w)) {
            if (!w->objectName().startsWith("Text5")) {
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            }
        }
    }
}

void TestMainWindow::controlsStandWhereLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // twips within the parent
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    const QString sans = "MS Sans Serif";
    QTest::newRow("Picture7") << "Picture7" << QRect(0, 0, 6510, 660) << sans << 8.25 << true
                              << false;
    QTest::newRow("SSTab1") << "SSTab1" << QRect(0, 720, 6150, 3615) << sans << 8.25 << true
                            << false;
    QTest::newRow("Label5") << "Label5" << QRect(0, 4335, 6135, 255) << sans << 8.25 << false
                            << false;
    QTest::newRow("Text1") << "Text1" << QRect(150, 405, 3735, 315) << sans << 8.25 << true
                           << false;
    QTest::newRow("List1") << "List1" << QRect(165, 810, 3735, 840) << sans << 8.25 << false
                           << false;
    QTest::newRow("Image1") << "Image1" << QRect(4560, 600, 1080, 750) << sans << 8.25 << true
                            << false;
    QTest::newRow("Text2") << "Text2" << QRect(150, 1710, 5775, 315) << "Arial" << 8.25 << true
                           << true;
    QTest::newRow("Text3") << "Text3" << QRect(120, 2100, 5835, 855) << "Arial" << 8.25 << false
                           << false;
    QTest::newRow("Data1") << "Data1" << QRect(120, 3120, 5850, 330) << "Times New Roman" << 9.0
                           << false << false;
    const struct
    {
        const char* button;
        int left;
        const char* picture;
        QRect place;
    } toolbar[] = {
        {"Command2", 15, "Picture2", QRect(45, 75, 480, 480)},
        {"Command3", 720, "Picture3", QRect(780, 90, 435, 450)},
        {"Command6", 1350, "Picture5", QRect(1395, 60, 480, 480)},
        {"Command4", 2160, "Picture4", QRect(2205, 90, 480, 435)},
        {"Command1", 2880, "Picture1", QRect(2910, 60, 495, 495)},
        {"Command5", 3840, "Picture6", QRect(3870, 90, 450, 375)},
    };
    for (const auto& t : toolbar) {
        QTest::newRow(t.button) << t.button << QRect(t.left, 30, 550, 550) << sans << 8.25 << true
                                << false;
        QTest::newRow(t.picture) << t.picture << t.place << sans << 8.25 << true << false;
    }
}

void TestMainWindow::controlsStandWhereLaidOut()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QVERIFY(m_f.start());
    auto* widget = m_f.find(qPrintable(name));
    QVERIFY(widget);
    QCOMPARE(widget->geometry(),
             twips::rect(place.left(), place.top(), place.width(), place.height()));
    QCOMPARE(widget->font().family(), family);
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().italic(), italic);
    if (name.startsWith("Picture") && name != "Picture7") {
        QVERIFY(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!static_cast<QLabel*>(widget)->pixmap().isNull());
    }
}

void TestMainWindow::hints_data()
{
    QTest::addColumn<QString>("picture"); // the icon the pointer moves over
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name"); // Text1
    QTest::addColumn<QString>("site"); // Text5
    QTest::addColumn<bool>("shrunk");
    QTest::addColumn<QString>("hint");
    QTest::newRow("open") << "Picture2" << 0 << "Gamma"
                          << "" << false << "Open Database";
    QTest::newRow("delete site") << "Picture3" << 0 << "Gamma"
                                 << "mail" << false << "Delete Internet Site: Gamma";
    QTest::newRow("delete site, edited name") << "Picture3" << 0 << "Gam ma"
                                              << "" << false << "Delete Internet Site: Gam ma";
    QTest::newRow("delete site, empty name") << "Picture3" << 0 << ""
                                             << "" << false << "Delete Internet Site: ";
    QTest::newRow("delete password") << "Picture3" << 1 << "Gamma"
                                     << "mail" << false << "Delete Password Entry: mail";
    QTest::newRow("add site") << "Picture5" << 0 << "Gamma"
                              << "" << false << "Add a New Internet Site";
    QTest::newRow("add password") << "Picture5" << 1 << "Gamma"
                                  << "" << false << "Add a New Password";
    QTest::newRow("search") << "Picture4" << 1 << "Gamma"
                            << "" << false << "Search for Internet Site";
    QTest::newRow("connect") << "Picture1" << 0 << "Gamma"
                             << "mail" << false << "Connect to: Gamma";
    QTest::newRow("connect on Passwords") << "Picture1" << 1 << "Gamma"
                                          << "mail" << false << "Connect to: Gamma";
    QTest::newRow("shrink") << "Picture6" << 0 << "Gamma"
                            << "" << false << "Shrink View";
    QTest::newRow("shrink, while shrunk") << "Picture6" << 1 << "Gamma"
                                          << "" << true << "Shrink View";
}

void TestMainWindow::hints()
{
    QFETCH(QString, picture);
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, site);
    QFETCH(bool, shrunk);
    QFETCH(QString, hint);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    m_f.find<QLineEdit>("Text1")->setText(name);
    m_f.pane->text5->setText(site);
    if (shrunk) {
        m_f.main->shrinkMaxViewCommand();
    }
    m_f.moveTo(m_f.find(qPrintable(picture)));
    QCOMPARE(m_f.find<QLabel>("Label5")->text(), hint);
}

void TestMainWindow::hintIsWrittenOnlyWhenItDiffers()
{
    QVERIFY(m_f.start());
    auto* status = m_f.find<StatusLine>("Label5");
    QSignalSpy writes(status, &StatusLine::written);
    QWidget* open = m_f.main->button(MainWindow::OpenButton);
    for (int x : {5, 10, 20, 30}) {
        m_f.moveTo(open, QPoint(x, 12));
    }
    QCOMPARE(status->text(), QString("Open Database"));
    QCOMPARE(writes.count(), 1);

    // The Connect hint names the site as the field shows it when the pointer arrives.
    QWidget* connectButton = m_f.main->button(MainWindow::ConnectButton);
    m_f.moveTo(connectButton, QPoint(5, 5));
    m_f.find<QLineEdit>("Text1")->setText("Beta");
    m_f.moveTo(connectButton, QPoint(6, 6));
    QCOMPARE(status->text(), QString("Connect to: Beta"));
    QCOMPARE(writes.count(), 3);

    // Clearing writes every time, an empty line included.
    QWidget* strip = m_f.find("Picture7");
    for (int x : {5000, 5100}) {
        QTest::mouseMove(m_f.main->windowHandle(),
                         m_f.inWindow(strip, twips::rect(x, 300, 1, 1).topLeft()));
    }
    QCOMPARE(status->text(), QString());
    QCOMPARE(writes.count(), 5);
}

void TestMainWindow::pointerMovesClearOrKeepHint_data()
{
    QTest::addColumn<QString>("over"); // the widget the pointer moves over
    QTest::addColumn<QPoint>("at");    // twips within it; (-1, -1) for its centre
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("clears");
    QTest::newRow("strip between two buttons") << "Picture7" << QPoint(640, 330) << 1 << true;
    QTest::newRow("strip right of the buttons") << "Picture7" << QPoint(5000, 300) << 1 << true;
    QTest::newRow("tab strip") << "SSTab1" << QPoint(5000, 150) << 0 << true;
    QTest::newRow("tab caption") << "SSTab1" << QPoint(300, 150) << 1 << true;
    QTest::newRow("Passwords tab's background") << "SSTab1" << QPoint(300, 3300) << 1 << true;
    QTest::newRow("Internet Sites tab's background") << "SSTab1" << QPoint(4200, 450) << 0 << true;
    QTest::newRow("status line") << "Label5" << QPoint(-1, -1) << 1 << false;
    QTest::newRow("band below the strip") << "Client" << QPoint(3000, 690) << 1 << false;
    QTest::newRow("name field on a tab") << "Text1" << QPoint(-1, -1) << 0 << false;
    QTest::newRow("name list on a tab") << "List1" << QPoint(-1, -1) << 0 << false;
    QTest::newRow("navigator on a tab") << "Data1" << QPoint(-1, -1) << 0 << false;
}

void TestMainWindow::pointerMovesClearOrKeepHint()
{
    QFETCH(QString, over);
    QFETCH(QPoint, at);
    QFETCH(int, tab);
    QFETCH(bool, clears);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    m_f.moveTo(m_f.main->button(MainWindow::SearchButton));
    QCOMPARE(m_f.find<QLabel>("Label5")->text(), QString("Search for Internet Site"));
    QWidget* widget = m_f.find(qPrintable(over));
    const QPoint local =
        at.x() < 0 ? widget->rect().center() : twips::rect(at.x(), at.y(), 1, 1).topLeft();
    m_f.moveTo(widget, local);
    m_f.moveTo(widget, local + QPoint(1, 0));
    QCOMPARE(m_f.find<QLabel>("Label5")->text(),
             clears ? QString() : QString("Search for Internet Site"));
}

void TestMainWindow::captionFollowsNameField()
{
    QVERIFY(m_f.start());
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark - Gamma"));
    m_f.main->showTab(Tab::Sites);
    auto* text1 = m_f.find<QLineEdit>("Text1");
    text1->setFocus();
    QTest::keyClick(text1, Qt::Key_End);
    QTest::keyClicks(text1, "2");
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark - Gamma2"));
    text1->selectAll();
    QTest::keyClick(text1, Qt::Key_Backspace);
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark - "));
    // The navigator showing another site renames the window too.
    text1->undo();
    text1->undo();
    QCOMPARE(text1->text(), QString("Gamma"));
    QTest::mouseClick(m_f.find<store::RecordNavigator>("Data1")->nextButton(), Qt::LeftButton);
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark - Alpha"));
}

void TestMainWindow::captionStaysPlainWithEmptyTable()
{
    QVERIFY(m_f.start(QStringList{}));
    QCOMPARE(m_f.main->windowTitle(), QString("Tanselby Drovemark"));
}

void TestMainWindow::descriptionKeepsStoredTextLongerThanLimit()
{
    const QString stored(450, QChar('d'));
    QVERIFY(m_f.start(QVector<TestData::Site>{{QString("Long"), QString("a"), stored},
                                              {QString("Short"), QString("b"), QString("s")}}));
    m_f.main->showTab(Tab::Sites);
    auto* text3 = m_f.find<QPlainTextEdit>("Text3");
    QCOMPARE(text3->toPlainText(), stored);
    text3->setFocus();
    text3->moveCursor(QTextCursor::End);
    QTest::keyClicks(text3, "xyz");
    QCOMPARE(text3->toPlainText(), stored);
    // The next site's description takes typing up to the limit.
    QTest::mouseClick(m_f.find<store::RecordNavigator>("Data1")->nextButton(), Qt::LeftButton);
    QCOMPARE(text3->toPlainText(), QString("s"));
    text3->moveCursor(QTextCursor::End);
    QTest::keyClicks(text3, QString(405, QChar('e')));
    QCOMPARE(text3->toPlainText().size(), 400);
}

void TestMainWindow::commandsFollowTab_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("passwordCall"); // what the password pane is asked; empty: nothing
    QTest::newRow("Add by menu, Passwords") << "add" << 1 << "add";
    QTest::newRow("Add by menu, Internet Sites") << "add" << 0 << "";
    QTest::newRow("Add by keyboard, Passwords") << "alt+E A" << 1 << "add";
    QTest::newRow("Add by its icon, Passwords") << "Picture5" << 1 << "add";
    QTest::newRow("Add by its icon, Internet Sites") << "Picture5" << 0 << "";
    QTest::newRow("Delete by menu, Passwords") << "Delete" << 1 << "delete";
    QTest::newRow("Delete by menu, Internet Sites") << "Delete" << 0 << "";
    QTest::newRow("Delete by keyboard, Passwords") << "alt+E D" << 1 << "delete";
    QTest::newRow("Delete by its icon, Passwords") << "Picture3" << 1 << "delete";
    QTest::newRow("Delete by its icon, Internet Sites") << "Picture3" << 0 << "";
    QTest::newRow("Refresh by menu, Passwords") << "mnuRefresher" << 1 << "refresh";
    QTest::newRow("Refresh by keyboard, Internet Sites") << "alt+E R" << 0 << "";
}

void TestMainWindow::commandsFollowTab()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(QString, passwordCall);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    // Stand on the second site so that a refresh of the site table shows.
    QTest::mouseClick(m_f.find<store::RecordNavigator>("Data1")->nextButton(), Qt::LeftButton);
    auto* text1 = m_f.find<QLineEdit>("Text1");
    QCOMPARE(text1->text(), QString("Alpha"));
    if (tab == 0 && (how == "Delete" || how.endsWith(" D") || how == "Picture3")) {
        // Deleting a site asks first; no is the answer here.
        m_f.desktop->queueAnswer(platform::Answer::Cancel);
    }
    m_f.pane->calls.clear();

    if (how.startsWith("alt+")) {
        m_f.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
        QTest::keyClick(m_f.main.get(), Qt::Key_E, Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(menu->objectName(), QString("Edit"));
        QTest::keyClick(menu, how.back().toLatin1());
    } else if (how.startsWith("Picture")) {
        m_f.clickAt(m_f.find(qPrintable(how)));
    } else {
        m_f.main->action(qPrintable(how))->trigger();
    }

    QCOMPARE(m_f.pane->calls, passwordCall.isEmpty() ? QStringList() : QStringList{passwordCall});
    const bool siteRefresh = tab == 0 && how.endsWith(" R");
    QCOMPARE(text1->text(), siteRefresh ? QString("Gamma") : QString("Alpha"));
}

void TestMainWindow::keysRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("focus");   // the control that has the input focus
    QTest::addColumn<QString>("command"); // the action that runs; empty: none
    QTest::addColumn<QList<int>>("answers");
    const QList<int> none;
    const QList<int> no{platform::Answer::No};
    QTest::newRow("Ctrl+O Open Database")
        << QKeySequence("Ctrl+O") << 0 << "List1"
        << "OpenDB" << QList<int>{platform::Answer::No, platform::Answer::No};
    QTest::newRow("Ctrl+Shift+N New Database") << QKeySequence("Ctrl+Shift+N") << 0 << "List1"
                                               << "mnuNew" << none;
    QTest::newRow("Ctrl+N Add, Passwords") << QKeySequence("Ctrl+N") << 1 << "Text5"
                                           << "add" << none;
    QTest::newRow("Ctrl+F Search") << QKeySequence("Ctrl+F") << 0 << "List1"
                                   << "search" << none;
    QTest::newRow("Ctrl+U Connect") << QKeySequence("Ctrl+U") << 0 << "List1"
                                    << "Connect" << no;
    QTest::newRow("Ctrl+U Connect from the name box") << QKeySequence("Ctrl+U") << 0 << "Text1"
                                                      << "Connect" << no;
    QTest::newRow("Enter on a list entry Connect") << QKeySequence(Qt::Key_Return) << 0 << "List1"
                                                   << "Connect" << no;
    QTest::newRow("Delete on the list") << QKeySequence(Qt::Key_Delete) << 0 << "List1"
                                        << "Delete" << QList<int>{platform::Answer::Cancel};
    QTest::newRow("Delete on the tabs, Passwords") << QKeySequence(Qt::Key_Delete) << 1 << "SSTab1"
                                                   << "Delete" << none;
    QTest::newRow("Delete inside a text box is the box's")
        << QKeySequence(Qt::Key_Delete) << 0 << "Text1"
        << "" << none;
    QTest::newRow("F5 Refresh Database") << QKeySequence("F5") << 1 << "Text5"
                                         << "mnuRefresher" << none;
    QTest::newRow("F1 About") << QKeySequence("F1") << 0 << "List1"
                              << "About" << none;
    QTest::newRow("Ctrl+Q Exit") << QKeySequence("Ctrl+Q") << 0 << "List1"
                                 << "Exit" << none;
    QTest::newRow("Ctrl+Tab next tab") << QKeySequence("Ctrl+Tab") << 0 << "Text3"
                                       << "NextTab" << none;
    QTest::newRow("Ctrl+PgDown next tab") << QKeySequence("Ctrl+PgDown") << 1 << "Text5"
                                          << "NextTab" << none;
    QTest::newRow("Ctrl+Shift+Tab previous tab") << QKeySequence("Ctrl+Shift+Tab") << 1 << "Text5"
                                                 << "PreviousTab" << none;
    QTest::newRow("Ctrl+PgUp previous tab") << QKeySequence("Ctrl+PgUp") << 0 << "List1"
                                            << "PreviousTab" << none;
}

void TestMainWindow::keysRunTheirCommands()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, tab);
    QFETCH(QString, focus);
    QFETCH(QString, command);
    QFETCH(QList<int>, answers);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    for (int answer : answers) {
        m_f.desktop->queueAnswer(answer);
    }
    if (command == "mnuNew") {
        m_f.desktop->queueFile(QString());
    }
    if (command == "About") {
        whenModalShows([](QWidget*) {});
    }
    m_f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
    QWidget* target =
        focus == "SSTab1" ? m_f.find<TabControl>("SSTab1")->tabBar() : m_f.find(qPrintable(focus));
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    auto* text1 = m_f.find<QLineEdit>("Text1");
    const QString name = text1->text();
    text1->setCursorPosition(0);

    QStringList ran;
    for (QAction* action : m_f.main->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty()) {
            connect(action, &QAction::triggered, this,
                    [&ran, action] { ran << action->objectName(); });
        }
    }
    QTest::keySequence(QApplication::focusWidget(), keys);

    QCOMPARE(ran, command.isEmpty() ? QStringList() : QStringList{command});
    QVERIFY(m_f.desktop->allAnswered());
    if (command.endsWith("Tab")) {
        QCOMPARE(int(m_f.main->currentTab()), 1 - tab);
    } else if (command.isEmpty()) {
        // The name box deleted a letter of the name.
        QCOMPARE(text1->text(), name.mid(1));
    }
}

void TestMainWindow::toolbarButtonsLeaveTheTabOrder()
{
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab::Sites);
    m_f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
    // Going all the way round the window never stops on a toolbar button.
    QSet<QWidget*> reached;
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                    : static_cast<QWidget*>(m_f.main.get()),
                        Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QVERIFY(reached.contains(m_f.find("Text1")));
    QVERIFY(reached.contains(m_f.find("List1")));
    for (QPushButton* button :
         m_f.main->findChild<QWidget*>("Picture7")->findChildren<QPushButton*>()) {
        QVERIFY2(!reached.contains(button), qPrintable(button->objectName()));
    }
    // A click still runs the button's command.
    m_f.main->showTab(Tab::Passwords);
    QTest::mouseClick(m_f.main->button(MainWindow::AddButton), Qt::LeftButton);
    QCOMPARE(m_f.pane->calls.last(), QString("add"));
}

void TestMainWindow::connectHasThreeWaysIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tab");
    QTest::newRow("Edit menu") << "menu" << 0;
    QTest::newRow("Command1 through its icon, Passwords tab") << "icon" << 1;
    QTest::newRow("double-click on a name") << "list" << 0;
}

void TestMainWindow::connectHasThreeWaysIn()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    auto* list = m_f.find<SiteList>("List1");
    if (how == "list") {
        // The first click of the double-click makes Alpha current.
        const QRect alpha = list->visualRect(list->model()->index(1, 0));
        m_f.desktop->queueAnswer(platform::Answer::No);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, alpha.center());
    } else {
        m_f.desktop->queueAnswer(platform::Answer::No);
        if (how == "menu") {
            m_f.main->action("Connect")->trigger();
        } else {
            m_f.clickAt(m_f.find("Picture1"));
        }
    }
    QCOMPARE(m_f.desktop->messages.size(), 1);
    const QString name = how == "list" ? "Alpha" : "Gamma";
    QCOMPARE(m_f.desktop->messages[0].text, "Do you want Sitelode to connect you to: " + name);
    QVERIFY(m_f.desktop->started.isEmpty());
}

void TestMainWindow::loginItemsFollowEachMenusOwn()
{
    QVERIFY(m_f.start());
    auto captions = [this](const char* menu) {
        QStringList shown;
        for (QAction* a : m_f.find<QMenu>(menu)->actions()) {
            shown << (a->isSeparator() ? QString("-") : a->text()) +
                         (a->shortcut().isEmpty() ? QString() : " " + a->shortcut().toString());
        }
        return shown;
    };
    // Last in their menus, after every item of the menu's own; in the File menu above Exit,
    // which ends it.
    const QStringList file = captions("File");
    QCOMPARE(file.mid(file.size() - 5),
             (QStringList{"-", "&Lock Ctrl+L", "Change &Master Password...", "-", "&Exit Ctrl+Q"}));
    m_f.main->showTab(Tab::Sites);
    const QStringList edit = captions("Edit");
    QCOMPARE(
        edit.mid(edit.size() - 6),
        (QStringList{"-", "Copy User &Name Ctrl+B", "Copy &Password Ctrl+C", "&Undo Delete Ctrl+Z",
                     "Log-&ins of This Site Ctrl+I", "&Find Log-in..."}));
    QVERIFY(edit.indexOf(QRegularExpression("&Refresh Database.*")) < edit.size() - 6);
    // Ctrl+F stands beside the command it runs on the tab shown: Search on the Internet Sites
    // tab, Find Log-in on the Passwords tab.
    QVERIFY(edit.contains("&Search Ctrl+F"));
    m_f.main->showTab(Tab::Passwords);
    QVERIFY(captions("Edit").contains("&Find Log-in... Ctrl+F"));
    QVERIFY(captions("Edit").contains("&Search"));
    // No access key is taken twice in a menu.
    for (const QStringList& menu : {file, edit}) {
        QSet<QChar> keys;
        for (const QString& item : menu) {
            const int amp = item.indexOf('&');
            if (amp >= 0) {
                const QChar key = item[amp + 1].toLower();
                QVERIFY2(!keys.contains(key), qPrintable(item));
                keys.insert(key);
            }
        }
    }
}

void TestMainWindow::loginCommands_data()
{
    QTest::addColumn<QString>("how"); // a menu path, or a key with the box that has the focus
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("passwordCall");
    QTest::newRow("Alt+F L") << "alt+F L" << 1 << "lock";
    QTest::newRow("Alt+F M") << "alt+F M" << 1 << "change master password";
    QTest::newRow("Ctrl+L") << "ctrl+L Text5" << 1 << "lock";
    QTest::newRow("Alt+E N") << "alt+E N" << 1 << "copy user name";
    QTest::newRow("Ctrl+B on the Internet Sites tab") << "ctrl+B List1" << 0 << "copy user name";
    QTest::newRow("Alt+E P") << "alt+E P" << 1 << "copy password";
    QTest::newRow("Ctrl+C with nothing selected") << "ctrl+C Text5" << 1 << "copy password";
    QTest::newRow("Ctrl+C with text selected copies it") << "ctrl+C Text1 selected" << 0 << "";
    QTest::newRow("Alt+E U, Passwords") << "alt+E U" << 1 << "undo delete";
    QTest::newRow("Alt+E U, Internet Sites") << "alt+E U" << 0 << "";
    QTest::newRow("Ctrl+Z in a box undoes its typing") << "ctrl+Z Text5 typed" << 1 << "";
    QTest::newRow("Ctrl+Z in a box with nothing typed") << "ctrl+Z Text5" << 1 << "undo delete";
    QTest::newRow("Ctrl+Z in the description undoes its typing") << "ctrl+Z Text3 typed" << 0 << "";
    QTest::newRow("Ctrl+Z in the description with nothing typed") << "ctrl+Z Text3" << 0 << "";
    QTest::newRow("Ctrl+Z out of a box") << "ctrl+Z Command2" << 1 << "undo delete";
    QTest::newRow("Alt+E I") << "alt+E I" << 0 << "log-ins of Gamma https://gamma.example.org/";
    QTest::newRow("Ctrl+I") << "ctrl+I List1" << 0 << "log-ins of Gamma https://gamma.example.org/";
    QTest::newRow("Alt+E F, Internet Sites") << "alt+E F" << 0 << "find log-in";
    QTest::newRow("Ctrl+F, Passwords") << "ctrl+F Text5" << 1 << "find log-in";
    QTest::newRow("Ctrl+F, Internet Sites, is Search") << "ctrl+F List1" << 0 << "";
}

void TestMainWindow::loginCommands()
{
    QFETCH(QString, how);
    QFETCH(int, tab);
    QFETCH(QString, passwordCall);
    QVERIFY(m_f.start());
    m_f.main->showTab(Tab(tab));
    m_f.main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_f.main.get()));
    QGuiApplication::clipboard()->clear();
    m_f.pane->calls.clear();
    const QStringList parts = how.split(' ');
    if (parts[0].startsWith("alt+")) {
        QTest::keyClick(m_f.main.get(), parts[0].back().toLatin1(), Qt::AltModifier);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QTest::keyClick(menu, parts[1].back().toLatin1());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        QWidget* focus = m_f.find(qPrintable(parts[1]));
        focus->setFocus();
        const QString state = parts.value(2);
        if (auto* box = qobject_cast<QLineEdit*>(focus)) {
            box->deselect();
            if (state == "selected") {
                box->selectAll();
            } else if (state == "typed") {
                box->insert("typed");
            }
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(focus); box && state == "typed") {
            box->insertPlainText("typed");
        }
        const QString before = boxText(focus);
        QTest::keyClick(focus, parts[0].back().toLatin1(), Qt::ControlModifier);
        if (state == "typed") {
            QCOMPARE(boxText(focus), QString(before).remove("typed"));
        }
    }
    QCOMPARE(m_f.pane->calls, passwordCall.isEmpty() ? QStringList() : QStringList{passwordCall});
    if (how == "ctrl+C Text1 selected") {
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Gamma"));
    }
    if ((how == "alt+E U" || how == "ctrl+Z Text3") && tab == 0) {
        // The sites' own Undo Delete: nothing was deleted yet.
        QCOMPARE(m_f.find<QLabel>("Label5")->text(),
                 QString("There is no deleted site to bring back."));
    }
    if (how.contains(" I") || passwordCall == "find log-in") {
        QCOMPARE(m_f.main->currentTab(), Tab::Passwords);
    }
    if (how == "ctrl+F List1") {
        QTRY_VERIFY(m_f.main->siteCommands().searchDialog() &&
                    m_f.main->siteCommands().searchDialog()->isVisible());
    }
}

void TestMainWindow::paneWordOverAnotherOnlyWhileItShows()
{
    // The passwords' follow-up (the clipboard cleared) replaces their copy message only while
    // the status line still shows it.
    QVERIFY(m_f.start());
    auto* line = m_f.find<QLabel>("Label5");
    m_f.pane->report("Copied.", QString());
    m_f.pane->report("Cleared.", "Copied.");
    QCOMPARE(line->text(), QString("Cleared."));
    m_f.pane->report("Copied.", QString());
    m_f.main->showStatus("Something else.");
    m_f.pane->report("Cleared.", "Copied.");
    QCOMPARE(line->text(), QString("Something else."));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
