#pragma once

#include "FakeDesktop.h"
#include "TestData.h"

#include <QStringList>
#include <memory>

class MainWindow;
class QLineEdit;
class SiteCommands;
class SiteList;

namespace store {
class RecordNavigator;
}

// The real main window started on a temporary data folder, which is the current directory,
// with a scripted desktop. The Internet Sites tab is shown.
class SiteFixture
{
public:
    SiteFixture();
    ~SiteFixture();

    // Writes www.mdb with these sites and an empty pass.mdb, then starts the window.
    bool start(const QVector<TestData::Site>& sites);
    bool start(const QStringList& names) { return start(sites(names)); }

    // Names as sites; "<null>" stands for a record without a name.
    static QVector<TestData::Site> sites(const QStringList& names);

    MainWindow& main() { return *m_main; }
    SiteCommands& commands();
    store::RecordNavigator& data1();
    SiteList& list();
    QLineEdit& text1();
    // The current record's stored name; "<none>" without a current record, "<null>" for null.
    QString currentName();
    QStringList storedNames() const { return data.storedNames(QStringLiteral("www.mdb")); }
    // Makes the record at a table position current without the list following.
    void moveQuietly(int position);

    TestData data;
    FakeDesktop desktop;

private:
    std::unique_ptr<MainWindow> m_main;
    QString m_oldDir;
};
