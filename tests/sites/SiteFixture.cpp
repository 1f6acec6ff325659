#include "SiteFixture.h"

#include "../passwords/ScriptedPrompt.h"
#include "MainWindow.h"
#include "PasswordList.h"
#include "RecordNavigator.h"
#include "SharedState.h"
#include "SiteList.h"

#include <QDir>
#include <QLineEdit>

SiteFixture::SiteFixture() : m_oldDir(QDir::currentPath())
{
    QDir::setCurrent(data.dir());
    AppDir.clear();
    BrowserPath.clear();
    SuspendSync = false;
}

SiteFixture::~SiteFixture()
{
    m_main.reset();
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
    data.makeSites(QStringLiteral("pass.mdb"), {});
    m_main = std::make_unique<MainWindow>(
        desktop, std::make_unique<PasswordList>(
                     desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("fixture-master")),
                     nullptr, passwords::Vault::Limits::minimum()));
    if (!m_main->startUp()) {
        m_main.reset();
        return false;
    }
    m_main->showTab(0);
    return true;
}

SiteCommands& SiteFixture::commands()
{
    return m_main->siteCommands();
}
store::RecordNavigator& SiteFixture::data1()
{
    return m_main->sites().navigator();
}
SiteList& SiteFixture::list()
{
    return m_main->sites().list();
}
QLineEdit& SiteFixture::text1()
{
    return *m_main->sites().controls().text1;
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
    SuspendSync = true;
    store::Recordset& rs = data1().recordset();
    rs.moveFirst();
    rs.move(position);
    SuspendSync = false;
}
