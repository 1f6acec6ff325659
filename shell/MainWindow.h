#pragma once

#include "SiteDirectory.h"
#include "SiteHost.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class PasswordPane;
class SiteCommands;
class SiteList;
class TabControl;

namespace platform {
class Desktop;
}

// The full edition's main window, Main: the toolbar strip, the two tabs and the status line.
class MainWindow : public QMainWindow, public SiteHost
{
    Q_OBJECT

public:
    MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: opens pass.mdb and www.mdb from the current directory and fills the list.
    // On failure the user has been told and false comes back; the window must not be shown.
    bool startUp();

    // SiteHost
    platform::Desktop& desktop() override { return m_desktop; }
    QWidget* window() override { return this; }
    void setSiteCaption(const QString& name) override;
    int currentTab() const override;
    void showTab(int tab) override;
    bool alwaysOnTop() const override;
    void openPasswordDatabase(const QString& path) override;

    SiteDirectory& sites() { return *m_sites; }
    SiteCommands& siteCommands() { return *m_siteCommands; }
    PasswordPane* passwords() { return m_passwords.get(); }
    QAction* action(const char* name) const;

    // The commands the menus, buttons and mouse actions run.
    void addCommand();
    void deleteCommand();
    void searchCommand();
    void connectCommand();
    void refreshDatabase();
    void exitCommand();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    // Saves what was typed in the bound boxes of both tabs; false when the store refused.
    bool saveEdits();

    platform::Desktop& m_desktop;
    std::unique_ptr<PasswordPane> m_passwords;
    QWidget* m_client = nullptr;
    QWidget* m_picture7 = nullptr;
    TabControl* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QPlainTextEdit* m_text3 = nullptr;
    SiteList* m_list1 = nullptr;
    QLabel* m_image1 = nullptr;
    store::RecordNavigator* m_data1 = nullptr;
    std::unique_ptr<SiteDirectory> m_sites;
    SiteCommands* m_siteCommands = nullptr;
};
