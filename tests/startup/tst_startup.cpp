#include "FakeDesktop.h"
#include "MainWindow.h"
#include "PasswordList.h"
#include "RecordNavigator.h"
#include "SharedState.h"
#include "SiteList.h"
#include "TestData.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

// Start-up and the site list kept in step with the navigator, on real files in a temporary
// data folder that is the current directory.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsOnFirstSite();

private:
    std::unique_ptr<MainWindow> start(const QVector<TestData::Site>& sites);
    template <typename T> T* find(const char* name) { return m_main->findChild<T*>(name); }

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<MainWindow> m_main;
    QString m_oldDir;
};

void TestStartup::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    AppDir.clear();
    BrowserPath.clear();
    SuspendSync = false;
}

void TestStartup::cleanup()
{
    QVERIFY2(m_desktop->unexpected.isEmpty(), "a prompt nobody expected was shown");
    m_main.reset();
    QDir::setCurrent(m_oldDir);
}

std::unique_ptr<MainWindow> TestStartup::start(const QVector<TestData::Site>& sites)
{
    m_data->makeSites("www.mdb", sites);
    m_data->makeSites("pass.mdb", {});
    auto main = std::make_unique<MainWindow>(*m_desktop, std::make_unique<PasswordList>(*m_desktop));
    if (!main->startUp()) {
        return nullptr;
    }
    return main;
}

void TestStartup::startsOnFirstSite()
{
    m_main = start(TestData::sitesNamed({"Gamma", "Alpha", "Beta"}));
    QVERIFY(m_main);
    QCOMPARE(find<QLineEdit>("Text1")->text(), QString("Gamma"));
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Gamma"));
    auto* list = find<SiteList>("List1");
    QCOMPARE(list->items(), QStringList({"Gamma", "Alpha", "Beta"}));
    QCOMPARE(list->selectedIndex(), 0);
    QVERIFY(m_main->action("mnuToolbar")->isChecked());
    QCOMPARE(m_main->currentTab(), 1);
    QCOMPARE(AppDir, m_data->dir());
    QCOMPARE(m_desktop->windowPointer, 0);
    // Showing the window moves nothing.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->showTab(0);
    QTest::qWait(50);
    QCOMPARE(find<QLineEdit>("Text1")->text(), QString("Gamma"));
    QCOMPARE(list->selectedIndex(), 0);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
