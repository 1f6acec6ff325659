#pragma once

#include "Sqlite.h"

#include <QObject>
#include <QPointer>
#include <optional>

class AddSiteDialog;
class SearchDialog;
class SiteHost;
class SyncSwitch;

namespace store {
class RecordNavigator;
}

// What the Lite commands need of the caption that names the current site.
class CaptionHolder
{
public:
    virtual ~CaptionHolder() = default;
    // The switch that holds the caption still while a command walks or reloads the sites.
    virtual SyncSwitch& captionSync() = 0;
    // Names the current site in the caption by the caption rule.
    virtual void setCaptionByRule() = 0;
    // The name the caption rule reads: nullopt when there is no current record, else the
    // stored value (which may be null).
    virtual std::optional<store::Value> currentName() = 0;
};

// The commands the Lite edition runs in its own way. They work on the site navigator Data1
// alone, as there is no name list and there are no site boxes, and keep the caption by the
// caption rule; a SuspendSyncGuard on the caption holds it still while they walk or reload
// the sites.
class LiteCommands : public QObject
{
    Q_OBJECT

public:
    LiteCommands(SiteHost& host, store::RecordNavigator& sitesNavigator, CaptionHolder& caption,
                 QObject* parent = nullptr);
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
    SiteHost& m_host;
    store::RecordNavigator& m_sitesNavigator;
    CaptionHolder& m_caption;
    QPointer<AddSiteDialog> m_addBox;
    QPointer<SearchDialog> m_search;
};
