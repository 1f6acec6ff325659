#pragma once

#include "RowCopy.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class AddSiteDialog;
class SearchDialog;
class SiteDirectory;

// The full edition's commands on the site table: Add Site, Delete, Search/Find, Open Database
// and New Database. They work on Data1, the name list and the caption through the site
// directory and its host; the steps the Lite edition shares are in SiteSteps.
class SiteCommands : public QObject
{
    Q_OBJECT

public:
    // Opens a file as the other kind of database, the password list, for Open Database;
    // throws store::StoreError. The window that has that list hands it in, so that the
    // windows every edition shares know nothing of it.
    using OpenOtherDatabase = std::function<void(const QString& path)>;

    SiteCommands(SiteDirectory& sites, OpenOtherDatabase openOther, QObject* parent = nullptr);
    ~SiteCommands() override;

    // The Add command on the Internet Sites tab: shows the Add Site dialog.
    void addSite();
    // A click in the Name box: shows the Add Site dialog when the box is empty.
    void nameBoxClicked();
    // Delete on the Internet Sites tab; the deleted row can be brought back.
    void deleteSite();
    // Undo Delete on the Internet Sites tab: the site deleted last from the open file comes
    // back whole, unless a site of its name has been added since.
    void undoDelete();
    // The Search command: shows the search dialog.
    void search();
    void openDatabase();
    void newDatabase();
    // Shows the site table again after records were added to it behind the navigator's back
    // (an import): the list filled anew, the first site current and its name selected.
    void reloadSites();

    // What the dialogs' buttons run: Add (Command1 of AddBox) and Find (Command1 of SEngine).
    void add(AddSiteDialog& dialog);
    void find(SearchDialog& dialog);

    // The dialogs while they exist (AddBox only while it is open).
    AddSiteDialog* addBox() const;
    SearchDialog* searchDialog() const;

private:
    // Opens a site file into Data1 and replaces the list; false (and told) when it is none.
    bool switchSiteDatabase(const QString& path);
    // Reloads the list from a site database that has just been opened, its first record
    // current. The caller holds the list still.
    void replaceList();

    // The file open in Data1, as a canonical path; empty when none is open.
    QString openFile();

    // A site deleted in this run, as its file held it.
    struct DeletedSite
    {
        QString file;
        store::RowCopy row;
    };

    SiteDirectory& m_sites;
    std::vector<DeletedSite> m_deleted;
    OpenOtherDatabase m_openOther;
    QPointer<AddSiteDialog> m_addBox;
    QPointer<SearchDialog> m_search;
};
