#pragma once

#include <QObject>

class SiteDirectory;

// The commands on the site table: Add Site, Delete, Search/Find, Open and New Database.
class SiteCommands : public QObject
{
    Q_OBJECT

public:
    explicit SiteCommands(SiteDirectory& sites, QObject* parent = nullptr);

    // The Add command on the Internet Sites tab: shows the Add Site dialog.
    void addSite();
    // A click in the Name box: shows the Add Site dialog when the box is empty.
    void nameBoxClicked();
    // Delete on the Internet Sites tab.
    void deleteSite();
    // The Search command: shows the search dialog.
    void search();
    void openDatabase();
    void newDatabase();

private:
    SiteDirectory& m_sites;
};
