#pragma once

#include "SiteDirectory.h"
#include "SiteHost.h"
#include "StartupWindow.h"
#include "ViewCommands.h"

#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <memory>

class BookmarkCommands;
class ConflictMerge;
class MergeCommand;
class DataFolderWatch;
class LimitedTextEdit;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class PasswordPane;
class SiteCommands;
class SiteList;
class StatusLine;
class TabControl;

namespace platform {
class Desktop;
}

// The full edition's main window, Main: the menu bar, the toolbar strip, the two tabs and the
// status line. The common file dialog CMDialog1 is the desktop's (platform::Desktop::showOpen
// and showSave); it has no visible part here.
class MainWindow : public QMainWindow, public SiteHost
{
    Q_OBJECT

public:
    // The toolbar buttons from left to right.
    enum Button { OpenButton, DeleteButton, AddButton, SearchButton, ConnectButton, ShrinkButton };

    // When the window's controls and menus are made: at once, or by start-up while the master
    // password window waits for the user's typing (the program's own start: nothing may use
    // the window before startUp()).
    enum class Build { Now, WhileAsking };

    MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords,
               QWidget* parent = nullptr);
    MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords, Build build,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: opens pass.mdb and www.mdb from the current directory and fills the list.
    // On failure the user has been told and false comes back; the window must not be shown.
    // While the master password is asked for, the window is built (if it is still to be) and
    // www.mdb's names are read on a thread of their own. splash is the start-up window the
    // program showed before it built this one.
    bool startUp(std::unique_ptr<StartupWindow> splash = {});

    // SiteHost
    platform::Desktop& desktop() override { return m_desktop; }
    QWidget* window() override { return this; }
    void setSiteCaption(const QString& name) override;
    Tab currentTab() const override;
    void showTab(Tab tab) override;
    bool alwaysOnTop() const override;
    QString appDir() const override { return m_appDir; }

    // Opens a password database into Data2 (Open Database); throws store::StoreError.
    void openPasswordDatabase(const QString& path);

    SiteDirectory& sites() { return *m_sites; }
    SiteCommands& siteCommands() { return *m_siteCommands; }
    BookmarkCommands& bookmarkCommands() { return *m_bookmarks; }
    PasswordPane* passwords() { return m_passwords.get(); }
    QAction* action(const char* name) const;
    QPushButton* button(Button which) const { return m_buttons[which]; }

    // The commands the menus, buttons and mouse actions run.
    void addCommand();
    void deleteCommand();
    void searchCommand();
    void connectCommand();
    void setupBrowserCommand();
    void refreshDatabase();
    void exitCommand();
    void toolbarCommand();
    void shrinkMaxViewCommand();
    void alwaysOnTopCommand();
    // Help menu's About: topmost while Always on Top is checked.
    void aboutCommand();
    // A click on the logo: the About window, never made topmost.
    void logoClicked();
    // The log-in commands: Copy User Name, Copy Password, Lock (and unlock), Change Master
    // Password, Undo Delete (of a log-in or a site, by the tab), Log-ins of This Site.
    void copyUserNameCommand();
    void copyPasswordCommand();
    void lockCommand();
    void changeMasterPasswordCommand();
    void undoDeleteCommand();
    void siteLoginsCommand();
    // Merges the conflict copies a sync program left of the open files into them (the log-ins'
    // once they are unlocked) and says on the status line what came in: at start, on Refresh
    // and when the data folder changes.
    void mergeConflictCopies();
    MergeCommand& mergeCommand() { return *m_merge; }
    // A line on the status line: what a command did.
    void showStatus(const QString& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, the menus and the commands behind them; once.
    void buildWindow();
    void buildControls();
    void buildToolbar();
    void buildMenus();
    // The File menu's items that bring records in and out, after its own items, above Exit.
    void addExchangeItems(QMenu* file);
    // The log-in commands, after the File and Edit menus' own items.
    void addLoginItems(QMenu* file, QMenu* edit);
    QAction* addViewItem(QMenu* menu, const char* name, const QString& caption,
                         void (MainWindow::*command)(), const QList<QKeySequence>& keys = {});
    view::MainView mainView() const;
    // The next command, list click or navigator arrow takes away the message of the one before.
    void endMessagesWithNextCommand();
    // The status-line hint of a toolbar button, as the tab and the fields stand now.
    QString hint(Button which) const;
    // Whether a pointer move over one of the tab control's own widgets is over the control
    // itself rather than over a control on a tab.
    bool overTabControl(QWidget* widget, const QPoint& pos) const;
    // Saves what was typed in the bound boxes of both tabs; false when the store refused.
    bool saveEdits();
    // Both navigators, the password list's when there is one.
    QList<store::RecordNavigator*> navigators() const;
    // A sync program may replace the data files at any time: before every command and when
    // their folder changes, a replaced file is opened again (RecordNavigator::followReplacedFile).
    // tell: a new copy that cannot be opened is told (before a command); the watch leaves
    // that to the next command.
    void followDataFiles(bool tell);
    void followWhenFolderChanged();
    // The folder watched is that of the files open, wherever Open Database found them.
    void watchDataFolder();

    platform::Desktop& m_desktop;
    bool m_built = false;
    QString m_appDir;
    std::unique_ptr<PasswordPane> m_passwords;
    QWidget* m_client = nullptr;
    QWidget* m_toolbarStrip = nullptr;
    std::array<QPushButton*, 6> m_buttons{};
    TabControl* m_tabs = nullptr;
    StatusLine* m_status = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_addressBox = nullptr;
    LimitedTextEdit* m_descriptionBox = nullptr;
    SiteList* m_nameList = nullptr;
    QLabel* m_logo = nullptr;
    store::RecordNavigator* m_sitesNavigator = nullptr;
    std::unique_ptr<SiteDirectory> m_sites;
    SiteCommands* m_siteCommands = nullptr;
    BookmarkCommands* m_bookmarks = nullptr;
    MergeCommand* m_merge = nullptr;
    std::unique_ptr<ConflictMerge> m_conflicts;
    DataFolderWatch* m_folderWatch = nullptr;
    // A navigator has opened a new copy of its file and not shown its record yet.
    bool m_tellUpdated = false;
};
