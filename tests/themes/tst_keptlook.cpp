#include "../passwords/ScriptedPrompt.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "KeepingStyle.h"
#include "Launch.h"
#include "MainWindow.h"
#include "PasswordList.h"
#include "Resources.h"
#include "SiteList.h"
#include "TestData.h"
#include "Themes.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

// The program's style copies frames it drew before, and the name list entries; after clicks on
// the list and the arrows, the main window must show what a window that never drew before shows
// in the same state under the plain style.
class TestKeptLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void windowLooksAsDrawnAfresh_data();
    void windowLooksAsDrawnAfresh();

private:
    std::unique_ptr<MainWindow> shownWindow();

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_oldDir;
};

void TestKeptLook::initTestCase()
{
    initResources();
    registerFontSubstitutions();
}

void TestKeptLook::init()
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

void TestKeptLook::cleanup()
{
    QApplication::setStyle(QStyleFactory::create(QApplication::style()->name()));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QDir::setCurrent(m_oldDir);
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
}

std::unique_ptr<MainWindow> TestKeptLook::shownWindow()
{
    auto main = std::make_unique<MainWindow>(
        *m_desktop, std::make_unique<PasswordList>(
                        *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("look-master")),
                        nullptr, passwords::Vault::Limits::minimum()));
    if (!main->startUp()) {
        return nullptr;
    }
    main->showTab(Tab::Sites);
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) {
        return nullptr;
    }
    QApplication::setActiveWindow(main.get());
    return main;
}

void TestKeptLook::windowLooksAsDrawnAfresh_data()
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

void TestKeptLook::windowLooksAsDrawnAfresh()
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
        KeepingStyle::useForApplication();
        QVERIFY(qobject_cast<KeepingStyle*>(QApplication::style()));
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
            // Whatever the step posted is drawn and sent to the screen first.
            QCoreApplication::processEvents();
            shown.append({main->screen()
                              ->grabWindow(main->winId(), 0, 0, main->width(), main->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32),
                          list->selectedIndex(), list->verticalScrollBar()->value()});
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

QTEST_MAIN(TestKeptLook)
#include "tst_keptlook.moc"
