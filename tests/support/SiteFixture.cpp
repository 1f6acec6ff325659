#include "SiteFixture.h"

#include "../passwords/ScriptedPrompt.h"
#include "Launch.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "SiteDirectory.h"
#include "SiteList.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

// The window the table stands in when no main window runs it.
class SiteFixture::TableHost : public SiteHost
{
public:
    explicit TableHost(platform::Desktop& desktop) : m_desktop(desktop)
    {
        auto* data1 = new store::RecordNavigator(&m_window);
        auto* text1 = new QLineEdit(&m_window);
        auto* text2 = new QLineEdit(&m_window);
        auto* text3 = new QPlainTextEdit(&m_window);
        auto* list1 = new SiteList(&m_window);
        data1->setObjectName(QStringLiteral("Data1"));
        text1->setObjectName(QStringLiteral("Text1"));
        text2->setObjectName(QStringLiteral("Text2"));
        text3->setObjectName(QStringLiteral("Text3"));
        list1->setObjectName(QStringLiteral("List1"));
        directory = std::make_unique<SiteDirectory>(
            *this, SiteDirectory::Controls{data1, text1, text2, text3, list1});
    }

    platform::Desktop& desktop() override { return m_desktop; }
    QWidget* window() override { return &m_window; }
    void setSiteCaption(const QString&) override {}
    Tab currentTab() const override { return Tab::Sites; }
    void showTab(Tab) override {}
    bool alwaysOnTop() const override { return false; }
    QString appDir() const override { return folder; }

    std::unique_ptr<SiteDirectory> directory;
    QString folder;

private:
    platform::Desktop& m_desktop;
    QWidget m_window;
};

SiteFixture::SiteFixture() : m_oldDir(QDir::currentPath())
{
    QDir::setCurrent(data.dir());
    launch::BrowserPath.clear();
}

SiteFixture::~SiteFixture()
{
    m_main.reset();
    m_table.reset();
    QDir::setCurrent(m_oldDir);
}

QVector<TestData::Site> SiteFixture::sites(const QStringList& names)
{
    QVector<TestData::Site> out = TestData::sitesNamed(names);
    for (TestData::Site& s : out) {
        if (s.name == QStringLiteral("<null>")) {
            s.name.reset();
        }
    }
    return out;
}

bool SiteFixture::start(const QVector<TestData::Site>& sites)
{
    data.makeSites(QStringLiteral("www.mdb"), sites);
    return startWithFiles();
}

bool SiteFixture::startWithFiles()
{
    data.makeSites(QStringLiteral("pass.mdb"), {});
    m_main = std::make_unique<MainWindow>(
        desktop, std::make_unique<PasswordsTab>(
                     desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("fixture-master")),
                     nullptr, passwords::Vault::Limits::minimum()));
    if (!m_main->startUp()) {
        m_main.reset();
        return false;
    }
    m_main->showTab(Tab::Sites);
    return true;
}

void SiteFixture::startTable(const QString& path)
{
    store::RecordNavigator& nav = data1();
    SuspendSyncGuard hold(directory().sync());
    nav.setDatabaseName(path);
    nav.setRecordSource(store::RecordSource::fromTable(QStringLiteral("WWW")));
    nav.refresh();
    directory().FillSiteList();
    nav.refresh();
    hold.release();
    list().select(0);
}

void SiteFixture::reopenTable(const QString& path)
{
    data1().closeDatabase();
    list().clear();
    startTable(path);
}

void SiteFixture::setAppDir(const QString& folder)
{
    (void)directory();
    m_table->folder = folder;
}

SiteCommands& SiteFixture::commands()
{
    return m_main->siteCommands();
}
SiteDirectory& SiteFixture::directory()
{
    if (m_main) {
        return m_main->sites();
    }
    // Without a main window the table stands on its own, made when first asked for.
    if (!m_table) {
        m_table = std::make_unique<TableHost>(desktop);
    }
    return *m_table->directory;
}
store::RecordNavigator& SiteFixture::data1()
{
    return directory().navigator();
}
SiteList& SiteFixture::list()
{
    return directory().list();
}
QLineEdit& SiteFixture::text1()
{
    return *directory().controls().nameBox;
}
QLineEdit& SiteFixture::text2()
{
    return *directory().controls().addressBox;
}
QPlainTextEdit& SiteFixture::text3()
{
    return *directory().controls().descriptionBox;
}

QString SiteFixture::currentName()
{
    if (!data1().hasRecordset() || !data1().recordset().hasCurrent()) {
        return QStringLiteral("<none>");
    }
    return data1().recordset().value(QStringLiteral("Name")).value_or(QStringLiteral("<null>"));
}

void SiteFixture::moveQuietly(int position)
{
    SuspendSyncGuard hold(directory().sync());
    store::Recordset& rs = data1().recordset();
    rs.moveFirst();
    rs.move(position);
}
