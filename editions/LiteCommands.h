#pragma once

#include <QObject>
#include <QPointer>

class AddSiteDialog;
class LiteWindow;
class SearchDialog;

// The commands the Lite edition runs in its own way. They work on the site navigator Data1
// alone, as there is no name list and there are no site boxes, and keep the caption by the
// caption rule; a SuspendSyncGuard on the caption holds it still while they walk or reload
// the sites.
class LiteCommands : public QObject
{
    Q_OBJECT

public:
    explicit LiteCommands(LiteWindow& main, QObject* parent = nullptr);
    ~LiteCommands() override;

    // Add: the Add Site dialog, modeless, always.
    void showAddBox();
    // Search: the search dialog, modeless, created once and only hidden afterwards.
    void showSearch();
    void deleteSite();
    void openDatabase();
    void connectToSite();
    void setupBrowser();

    // What the dialogs' buttons run: Add (Command1 of AddBox) and Find (Command1 of SEngine).
    void add(AddSiteDialog& dialog);
    void find(SearchDialog& dialog);

    // The dialogs while they exist (AddBox only while it is open).
    AddSiteDialog* addBox() const;
    SearchDialog* searchDialog() const;

private:
    LiteWindow& m_main;
    QPointer<AddSiteDialog> m_addBox;
    QPointer<SearchDialog> m_search;
};
