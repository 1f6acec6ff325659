#pragma once

#include "LiteCommands.h"
#include "SiteHost.h"
#include "Sqlite.h"
#include "StartupWindow.h"
#include "SuspendSync.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>

class BookmarkCommands;
class ConflictMerge;
class MergeCommand;
class DataFolderWatch;
class QAction;
class QMenu;

namespace store {
class RecordNavigator;
}

// The Lite edition's main window, Main: a strip of menu bar over the site navigator Data1.
// The current site shows itself only by name in the caption.
class LiteWindow : public QMainWindow, public SiteHost, public CaptionHolder
{
    Q_OBJECT

public:
    explicit LiteWindow(platform::Desktop& desktop, QWidget* parent = nullptr);
    ~LiteWindow() override;

    // Start-up: opens www.mdb from the current directory. On failure the user has been told
    // and false comes back; the window must not be shown. splash is the start-up window the
    // program showed before it built this one.
    bool startUp(std::unique_ptr<StartupWindow> splash = {});

    store::RecordNavigator& navigator() { return *m_sitesNavigator; }
    LiteCommands& commands() { return *m_commands; }
    BookmarkCommands& bookmarkCommands() { return *m_bookmarks; }
    QAction* action(const char* name) const;

    // CaptionHolder
    SyncSwitch& captionSync() override { return m_captionSync; }
    // The caption rule: "Lite - " and the current site's name; a null name, or no current
    // record at all (an empty table), gives "Lite - " alone.
    void setCaptionByRule() override;
    // The current record's name; a new record begun by a refused Add Site is none.
    std::optional<store::Value> currentName() override;

    // The commands of the menus that the window runs itself.
    void addCommand();
    void searchCommand();
    void refreshCommand();
    void alwaysOnTopCommand();
    void aboutCommand();
    void exitCommand();
    // Merges the conflict copies a sync program left of the open site file into it, without a
    // word on success: at start, on Refresh and when the data folder changes.
    void mergeConflictCopies();
    MergeCommand& mergeCommand() { return *m_merge; }

    // SiteHost
    platform::Desktop& desktop() override { return m_desktop; }
    QWidget* window() override { return this; }
    void setSiteCaption(const QString& name) override;
    // The Lite edition has one view of the sites and no password list.
    Tab currentTab() const override { return Tab::Sites; }
    void showTab(Tab) override {}
    bool alwaysOnTop() const override;
    QString appDir() const override { return m_appDir; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A www.mdb that a sync program replaced is followed (RecordNavigator::followReplacedFile)
    // before every command and when the folder of the file open changes.
    void followDataFile();
    void watchDataFolder();
    void folderChanged();
    void buildMenus();
    // The File menu's items that bring sites in and out, after its own items.
    void addExchangeItems(QMenu* file);
    void reposition();
    // The whole table again in Data1, its first site current.
    void reloadSites();

    platform::Desktop& m_desktop;
    QString m_appDir;
    SyncSwitch m_captionSync;
    store::RecordNavigator* m_sitesNavigator = nullptr;
    LiteCommands* m_commands = nullptr;
    BookmarkCommands* m_bookmarks = nullptr;
    MergeCommand* m_merge = nullptr;
    std::unique_ptr<ConflictMerge> m_conflicts;
    DataFolderWatch* m_folderWatch = nullptr;
};
