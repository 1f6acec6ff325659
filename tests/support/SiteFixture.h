#pragma once

#include "FakeDesktop.h"
#include "SiteHost.h"
#include "TestData.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class MainWindow;
class QLineEdit;
class QPlainTextEdit;
class SiteCommands;
class SiteDirectory;
class SiteList;

namespace store {
class RecordNavigator;
}

// The site table over a temporary data folder, which is the current directory, and a scripted
// desktop. Either the real main window runs it (start), showing the Internet Sites tab, or the
// table stands on its own (startTable): Data1 with its three bound boxes, List1 and the site
// directory that keeps them in step, without the window around them.
class SiteFixture
{
public:
    SiteFixture();
    ~SiteFixture();

    // Writes www.mdb with these sites and an empty pass.mdb, then starts the window.
    bool start(const QVector<TestData::Site>& sites);
    bool start(const QStringList& names) { return start(sites(names)); }
    // Opens a site file on the table alone as start-up does: the first refresh, the list
    // filled, the second refresh and the first entry selected.
    void startTable(const QString& path);
    // Open Database on the table alone: the result set and the database closed (what was typed
    // is saved), the list cleared, then opened as at start-up.
    void reopenTable(const QString& path);
    // The program's folder the table alone reports, where New Database looks for the template.
    void setAppDir(const QString& folder);
    // Starts the window on the www.mdb already in the folder (an empty pass.mdb is made).
    bool startWithFiles();

    // Names as sites; "<null>" stands for a record without a name.
    static QVector<TestData::Site> sites(const QStringList& names);

    MainWindow& main() { return *m_main; }
    SiteCommands& commands();
    SiteDirectory& directory();
    store::RecordNavigator& data1();
    SiteList& list();
    QLineEdit& text1();
    QLineEdit& text2();
    QPlainTextEdit& text3();
    // The current record's stored name; "<none>" without a current record, "<null>" for null.
    QString currentName();
    QStringList storedNames() const { return data.storedNames(QStringLiteral("www.mdb")); }
    // Makes the record at a table position current without the list following.
    void moveQuietly(int position);

    TestData data;
    FakeDesktop desktop;

private:
    class TableHost;

    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<TableHost> m_table;
    QString m_oldDir;
};
