#include "SiteFixture.h"

#include "SharedState.h"

void SiteFixture::start(const QString& path)
{
    SuspendSync = true;
    data1->setDatabaseName(path);
    data1->setRecordSource(store::RecordSource::fromTable(QStringLiteral("WWW")));
    data1->refresh();
    directory->FillSiteList();
    data1->refresh();
    SuspendSync = false;
    list1->select(0);
}

void SiteFixture::reopen(const QString& path)
{
    data1->closeDatabase();
    list1->clear();
    start(path);
}
