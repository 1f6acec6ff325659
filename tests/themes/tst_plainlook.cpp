#include "../passwords/PasswordFiles.h"
#include "../passwords/ScriptedPrompt.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "MainWindow.h"
#include "OnScreen.h"
#include "PasswordsTab.h"
#include "ProgramStyle.h"
#include "RecordNavigator.h"
#include "Resources.h"
#include "SiteList.h"
#include "TestData.h"
#include "Themes.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

// After clicks on the list and the arrows, the main window under the program's style must show
// what a window that never drew before shows in the same state under the plain style.
class TestPlainLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowLooksAsDrawnAfresh_data();
    void windowLooksAsDrawnAfresh();
    void passwordsTabLooksAsDrawnAfresh_data();
    void passwordsTabLooksAsDrawnAfresh();

private:
    std::unique_ptr<MainWindow> shownWindow(Tab tab = Tab::Sites);

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_oldDir;
};

void TestPlainLook::initTestCase()
{
    initResources();
    registerFontSubstitutions();
}

void TestPlainLook::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        names << QStringLiteral("Site %1").arg(i);
    }
    names[2] = QStringLiteral("Site 2, whose name is far too long for the list to show whole");
    m_data->makeSites("www.mdb", TestData::sitesNamed(names));
    m_data->makeSites("pass.mdb", {});
}

void TestPlainLook::cleanup()
{
    QApplication::setStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QDir::setCurrent(m_oldDir);
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
}

std::unique_ptr<MainWindow> TestPlainLook::shownWindow(Tab tab)
{
    auto main = std::make_unique<MainWindow>(
        *m_desktop, std::make_unique<PasswordsTab>(
                        *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("look-master")),
                        nullptr, passwords::Vault::Limits::minimum()));
    if (!main->startUp()) {
        return nullptr;
    }
    main->showTab(tab);
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) {
        return nullptr;
    }
    QApplication::setActiveWindow(main.get());
    return main;
}

void TestPlainLook::windowLooksAsDrawnAfresh_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("steps");
    // The entry selected after each step.
    QTest::addColumn<QList<int>>("entries");
    // "click N" clicks the list's entry N; "next" and "previous" click the arrows.
    // Back up past the top, so that the scroll bar goes back to places it had.
    const QStringList steps{"click 1",  "click 2",  "click 1",  "click 2",  "next",
                            "next",     "previous", "click 3",  "next",     "next",
                            "previous", "previous", "previous", "previous", "click 2"};
    const QList<int> entries{1, 2, 1, 2, 3, 4, 3, 3, 4, 5, 4, 3, 2, 1, 2};
    QTest::newRow("light") << false << steps << entries;
    QTest::newRow("dark") << true << steps << entries;
}

void TestPlainLook::windowLooksAsDrawnAfresh()
{
    QFETCH(bool, dark);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, entries);
    if (dark) {
        QApplication::setPalette(themes::darkPalette());
    }
    const QString styleName = QApplication::style()->name();
    struct Shown
    {
        QImage onScreen;
        int entry = -1;
        int top = 0;
    };
    QList<Shown> shown;
    {
        ProgramStyle::useForApplication();
        QVERIFY(qobject_cast<ProgramStyle*>(QApplication::style()));
        auto main = shownWindow();
        QVERIFY(main);
        auto* list = main->findChild<SiteList*>(QStringLiteral("List1"));
        QVERIFY(list);
        for (int i = 0; i < steps.size(); ++i) {
            const QString& step = steps[i];
            if (step.startsWith(u"click ")) {
                const QModelIndex entry = list->model()->index(step.mid(6).toInt(), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(entry).center());
            } else {
                auto* arrow = main->findChild<QToolButton*>(
                    step == u"next" ? QStringLiteral("Next") : QStringLiteral("Previous"));
                QVERIFY(arrow);
                QTest::mouseClick(arrow, Qt::LeftButton);
            }
            QCOMPARE(list->selectedIndex(), entries[i]);
            shown.append(
                {onScreen(*main), list->selectedIndex(), list->verticalScrollBar()->value()});
        }
    }
    QApplication::setStyle(QStyleFactory::create(styleName));
    for (int i = 0; i < steps.size(); ++i) {
        // The same record shown by a click on its entry, scrolled where the steps left it.
        auto main = shownWindow();
        QVERIFY(main);
        auto* list = main->findChild<SiteList*>(QStringLiteral("List1"));
        QVERIFY(list);
        list->verticalScrollBar()->setValue(shown[i].top);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(shown[i].entry, 0)).center());
        QCOMPARE(list->selectedIndex(), shown[i].entry);
        QCOMPARE(list->verticalScrollBar()->value(), shown[i].top);
        QCoreApplication::processEvents();
        const QImage fresh = main->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown[i].onScreen == fresh,
                 qPrintable(QStringLiteral("after step %1, %2").arg(i).arg(steps[i])));
    }
}

void TestPlainLook::passwordsTabLooksAsDrawnAfresh_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("steps");
    // "next", "previous", "first" and "last" click the log-ins' arrows; "eye" clicks the eye in
    // the password box, which shows or masks the password; "lock" locks the passwords, or
    // unlocks them when they are locked.
    const QStringList steps{"next", "eye",  "next", "previous", "eye",   "last", "eye",
                            "lock", "lock", "next", "eye",      "first", "next", "previous"};
    QTest::newRow("light") << false << steps;
    QTest::newRow("dark") << true << steps;
}

// A password shown and masked again, on entries whose passwords differ in length, and the boxes
// emptied and disabled by a lock and filled again, must look as the plain style draws them at
// every step.
void TestPlainLook::passwordsTabLooksAsDrawnAfresh()
{
    QFETCH(bool, dark);
    QFETCH(QStringList, steps);
    if (dark) {
        QApplication::setPalette(themes::darkPalette());
    }
    passfile::make(
        *m_data, QStringLiteral("pass.mdb"),
        {{QStringLiteral("Site 0"), QStringLiteral("ann"), QStringLiteral("pw")},
         {QStringLiteral("Site 1"), QStringLiteral("bob"), QStringLiteral("a longer one")},
         {QStringLiteral("Site 2"), QStringLiteral("cy"), QStringLiteral("mid pass")},
         {QStringLiteral("Site 3"), QStringLiteral("di"), QStringLiteral("x")}},
        QStringLiteral("look-master"));
    const QString styleName = QApplication::style()->name();
    // The window after each step, once under the program's style and once under the plain one.
    auto run = [&](bool program, QList<QImage>& shots) {
        if (program) {
            ProgramStyle::useForApplication();
            QVERIFY(qobject_cast<ProgramStyle*>(QApplication::style()));
        } else {
            QApplication::setStyle(QStyleFactory::create(styleName));
        }
        auto main = shownWindow(Tab::Passwords);
        QVERIFY(main);
        auto* logins = main->findChild<store::RecordNavigator*>(QStringLiteral("Data2"));
        auto* password = main->findChild<QLineEdit*>(QStringLiteral("Text7"));
        QVERIFY(logins && password);
        auto* eye = password->findChild<QToolButton*>();
        QVERIFY(eye);
        QAction* lock = main->findChild<QAction*>(QStringLiteral("mnuLock"));
        QVERIFY(lock);
        for (const QString& step : steps) {
            if (step == u"lock") {
                lock->trigger();
            } else {
                QToolButton* button = step == u"eye"        ? eye
                                      : step == u"next"     ? logins->nextButton()
                                      : step == u"previous" ? logins->previousButton()
                                      : step == u"first"    ? logins->firstButton()
                                                            : logins->lastButton();
                QTest::mouseClick(button, Qt::LeftButton);
            }
            shots.append(onScreen(*main));
        }
    };
    QList<QImage> ours, plain;
    run(true, ours);
    run(false, plain);
    QCOMPARE(ours.size(), steps.size());
    QCOMPARE(plain.size(), steps.size());
    // The steps reach entries with the password shown and masked, and the locked tab.
    QVERIFY(ours[1] != ours[0]);
    QVERIFY(ours[7] != ours[6]);
    for (int i = 0; i < steps.size(); ++i) {
        QVERIFY2(ours[i] == plain[i],
                 qPrintable(QStringLiteral("after step %1, %2").arg(i).arg(steps[i])));
    }
}

QTEST_MAIN(TestPlainLook)
#include "tst_plainlook.moc"
