#include "MainWindow.h"

#include "AboutWindow.h"
#include "BookmarkCommands.h"
#include "Colours.h"
#include "CommandAction.h"
#include "ConflictMerge.h"
#include "Controls.h"
#include "CopyMerge.h"
#include "DataFolderWatch.h"
#include "Database.h"
#include "Desktop.h"
#include "EditMenu.h"
#include "Fonts.h"
#include "Geometry.h"
#include "Launch.h"
#include "LimitedTextEdit.h"
#include "MergeCommand.h"
#include "PasswordPane.h"
#include "Resources.h"
#include "Schema.h"
#include "SiteCaption.h"
#include "SiteCommands.h"
#include "SiteList.h"
#include "SiteSteps.h"
#include "StatusLine.h"
#include "TabControl.h"
#include "Twips.h"
#include "WalkAhead.h"
#include "WindowSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>
#include <utility>

namespace {

const QString Title = QStringLiteral("Tanselby Drovemark");

// The toolbar: six square buttons at top 30 in the strip, each with its icon picture laid over
// it. Places and sizes in twips.
struct ToolbarButton
{
    const char* name;
    int left;
    const char* accessibleName;
    const char* picture;
    QRect pictureRect;
    const char* icon;
};

constexpr int ButtonTop = 30;
constexpr int ButtonSide = 550;

const ToolbarButton Toolbar[] = {
    {"Command2", 15, "Open Database", "Picture2", QRect(45, 75, 480, 480), "open"},
    {"Command3", 720, "Delete", "Picture3", QRect(780, 90, 435, 450), "delete"},
    {"Command6", 1350, "Add", "Picture5", QRect(1395, 60, 480, 480), "add"},
    {"Command4", 2160, "Search", "Picture4", QRect(2205, 90, 480, 435), "search"},
    {"Command1", 2880, "Connect", "Picture1", QRect(2910, 60, 495, 495), "connect"},
    {"Command5", 3840, "Shrink or restore the view", "Picture6", QRect(3870, 90, 450, 375),
     "shrink"},
};

} // namespace

MainWindow::MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords,
                       Build build, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_passwords(std::move(passwords))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(Title);
    // A fixed dialog frame: a minimize box but no maximize box; the fixed size stops resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    windowsetup::applyLook(this);
    if (build == Build::Now) {
        buildWindow();
    }
}

MainWindow::MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords,
                       QWidget* parent)
    : MainWindow(desktop, std::move(passwords), Build::Now, parent)
{
}

void MainWindow::buildWindow()
{
    if (std::exchange(m_built, true)) {
        return;
    }
    buildControls();
    buildMenus();
    m_sites = std::make_unique<SiteDirectory>(
        *this, SiteDirectory::Controls{m_sitesNavigator, m_nameBox, m_addressBox, m_descriptionBox,
                                       m_nameList});
    m_siteCommands = new SiteCommands(
        *m_sites, [this](const QString& path) { openPasswordDatabase(path); }, this);
    m_bookmarks = new BookmarkCommands(
        *this, *m_sitesNavigator, [this] { m_siteCommands->reloadSites(); }, this);
    MergeCommand::MergeLogins mergeLogins;
    if (m_passwords) {
        mergeLogins = [this](const QString& copy) { return m_passwords->mergeLoginFile(copy); };
    }
    m_merge = new MergeCommand(
        *this, *m_sitesNavigator, [this] { m_siteCommands->reloadSites(); }, std::move(mergeLogins),
        this);
    m_conflicts = std::make_unique<ConflictMerge>(m_desktop, [this] { return this; });
    connect(m_nameBox, &QLineEdit::textChanged, this, &MainWindow::setSiteCaption);
    connect(m_nameList, &SiteList::listDoubleClick, action("Connect"), &QAction::trigger);
    connect(m_nameList, &SiteList::entryActivated, action("Connect"), &QAction::trigger);
    m_nameBox->installEventFilter(this);
    for (QWidget* box : m_client->findChildren<QLineEdit*>()) {
        box->installEventFilter(this);
    }
    for (QWidget* box : m_client->findChildren<QPlainTextEdit*>()) {
        box->installEventFilter(this);
    }
    if (m_passwords) {
        m_passwords->setStatusReporter([this](const QString& text, const QString& over) {
            if (over.isEmpty()) {
                showStatus(text);
            } else {
                m_status->followMessage(text, over);
            }
        });
    }
    endMessagesWithNextCommand();
    m_folderWatch = new DataFolderWatch(this);
    connect(m_folderWatch, &DataFolderWatch::folderChanged, this,
            &MainWindow::followWhenFolderChanged);
    for (auto* command : findChildren<commands::CommandAction*>()) {
        // After the status line has taken away the message of the command before.
        connect(command, &commands::CommandAction::begins, this, [this] {
            followDataFiles(true);
            // Once the command has run: it may have opened a file from another folder.
            QTimer::singleShot(0, this, &MainWindow::watchDataFolder);
        });
    }
    for (store::RecordNavigator* navigator : navigators()) {
        // Told once the new copy's record is shown and its list entry selected, which ends the
        // message of the command before.
        connect(navigator, &store::RecordNavigator::fileReplaced, this,
                [this] { m_tellUpdated = true; });
        connect(navigator, &store::RecordNavigator::reposition, this, [this] {
            if (std::exchange(m_tellUpdated, false)) {
                showStatus(QStringLiteral("Updated from another copy of the file."));
            }
        });
    }

    menuBar()->ensurePolished();
    const int menuHeight = menuBar()->heightForWidth(twips::toPixels(6135));
    geometry::placeClientArea(this, menuHeight, 1575, 1800, 6135, 4590);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    // The window's height decides how much of the client area shows: the shrunk views cut off
    // its lower part, so it must not hold the window open.
    m_client->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_client->setMinimumSize(0, 0);
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    buildToolbar();

    m_tabs = new TabControl(m_client);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->setAccessibleName(tr("Sites and passwords"));
    twips::place(m_tabs, 0, 720, 6150, 3615);
    m_tabs->setStripHeight(300);
    m_tabs->setCaptionStyle(fonts::make(fonts::Serif, 11.25), colours::Navy, colours::LightGrey);
    QWidget* sitesPage = m_tabs->addPage(QStringLiteral("Internet Sites"));
    QWidget* passwordsPage = m_tabs->addPage(QStringLiteral("Passwords"));
    // Pointer moves over the tab control clear the status line.
    for (QWidget* area : {static_cast<QWidget*>(m_tabs), static_cast<QWidget*>(m_tabs->tabBar()),
                          sitesPage, passwordsPage}) {
        area->setMouseTracking(true);
        area->installEventFilter(this);
    }

    m_status = new StatusLine(m_client);
    m_status->setObjectName(QStringLiteral("Label5"));
    m_status->setAccessibleName(tr("Status line"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_status->setLineWidth(1);
    m_status->setFont(fonts::plain());
    twips::place(m_status, 0, 4335, 6135, 255);

    m_nameBox = new QLineEdit(sitesPage);
    m_nameBox->setObjectName(QStringLiteral("Text1"));
    m_nameBox->setAccessibleName(tr("Site name"));
    twips::place(m_nameBox, 150, 405, 3735, 315);

    m_nameList = new SiteList(sitesPage);
    m_nameList->setObjectName(QStringLiteral("List1"));
    m_nameList->setAccessibleName(tr("Site names"));
    m_nameList->setFont(fonts::plain());
    twips::place(m_nameList, 165, 810, 3735, 840);

    m_logo = new QLabel(sitesPage);
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setAccessibleName(tr("About Drovemark"));
    m_logo->setPixmap(picture(QStringLiteral("logo"), QSize(72, 50)));
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_logo->installEventFilter(this);
    twips::place(m_logo, 4560, 600, 1080, 750);

    m_addressBox = new QLineEdit(sitesPage);
    m_addressBox->setObjectName(QStringLiteral("Text2"));
    m_addressBox->setAccessibleName(tr("Site address"));
    m_addressBox->setFont(fonts::make(fonts::Arial, 8.25, true, true));
    twips::place(m_addressBox, 150, 1710, 5775, 315);

    m_descriptionBox = new LimitedTextEdit(sitesPage);
    m_descriptionBox->setObjectName(QStringLiteral("Text3"));
    m_descriptionBox->setAccessibleName(tr("Site description"));
    m_descriptionBox->setMaxLength(400);
    m_descriptionBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_descriptionBox->setFont(fonts::make(fonts::Arial, 8.25));
    twips::place(m_descriptionBox, 120, 2100, 5835, 855);

    m_sitesNavigator = new store::RecordNavigator(sitesPage);
    m_sitesNavigator->setObjectName(QStringLiteral("Data1"));
    m_sitesNavigator->setAccessibleName(tr("Sites"));
    m_sitesNavigator->setCaption(QStringLiteral("Click on arrows to move through database"));
    m_sitesNavigator->setFont(fonts::make(fonts::Serif, 9));
    twips::place(m_sitesNavigator, 120, 3120, 5850, 330);

    if (m_passwords) {
        m_passwords->build(passwordsPage);
    }
    m_tabs->setCurrentIndex(1);
}

void MainWindow::buildToolbar()
{
    m_toolbarStrip = new QWidget(m_client);
    m_toolbarStrip->setObjectName(QStringLiteral("Picture7"));
    m_toolbarStrip->setMouseTracking(true);
    m_toolbarStrip->installEventFilter(this);
    twips::place(m_toolbarStrip, 0, 0, 6510, 660);

    for (int i = 0; i < int(std::size(Toolbar)); ++i) {
        auto* button = new QPushButton(m_toolbarStrip);
        button->setObjectName(QString::fromLatin1(Toolbar[i].name));
        button->setAccessibleName(tr(Toolbar[i].accessibleName));
        button->setMouseTracking(true);
        button->installEventFilter(this);
        // The buttons repeat menu commands that have keys of their own: the first Tab reaches
        // the content of the tab shown.
        button->setFocusPolicy(Qt::NoFocus);
        twips::place(button, Toolbar[i].left, ButtonTop, ButtonSide, ButtonSide);
        m_buttons[i] = button;
    }

    // The icons lie over their buttons and take no input, so the buttons get every pointer
    // move and click over them.
    for (const ToolbarButton& button : Toolbar) {
        auto* icon = new QLabel(m_toolbarStrip);
        icon->setObjectName(QString::fromLatin1(button.picture));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        controls::fill(icon, colours::LightGrey);
        const QRect place = button.pictureRect;
        twips::place(icon, place.left(), place.top(), place.width(), place.height());
        icon->setPixmap(picture(QString::fromLatin1(button.icon), icon->size()));
        icon->raise();
    }
}

QAction* MainWindow::addViewItem(QMenu* menu, const char* name, const QString& caption,
                                 void (MainWindow::*command)(), const QList<QKeySequence>& keys)
{
    return windowsetup::addToggle(
        menu, name, caption, [this, command] { (this->*command)(); }, keys);
}

void MainWindow::buildMenus()
{
    using commands::addItem;
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    connect(addItem(file, "mnuNew", QStringLiteral("&New Database"), keys::newDatabase()),
            &QAction::triggered, this, [this] { m_siteCommands->newDatabase(); });
    connect(addItem(file, "OpenDB", QStringLiteral("&Open Database"), keys::openDatabase()),
            &QAction::triggered, this, [this] { m_siteCommands->openDatabase(); });
    connect(addItem(file, "Open", QStringLiteral("&Setup Internet Browser")), &QAction::triggered,
            this, &MainWindow::setupBrowserCommand);
    addExchangeItems(file);

    QMenu* edit =
        editmenu::addTo(menuBar(), {[this] { addCommand(); }, [this] { deleteCommand(); },
                                    [this] { searchCommand(); }, [this] { connectCommand(); }});
    edit->addSeparator()->setObjectName(QStringLiteral("d"));
    connect(addItem(edit, "mnuRefresher", QStringLiteral("&Refresh Database"), keys::refresh()),
            &QAction::triggered, this, &MainWindow::refreshDatabase);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    addViewItem(view, "mnuToolbar", QStringLiteral("&Toolbar"), &MainWindow::toolbarCommand);
    view->addSeparator()->setObjectName(QStringLiteral("mnublanker"));
    addViewItem(view, "mnuShrink", QStringLiteral("&Shrink/Max View"),
                &MainWindow::shrinkMaxViewCommand);
    view->addSeparator()->setObjectName(QStringLiteral("mnb"));
    addViewItem(view, "mnuTop", QStringLiteral("&Always on Top"), &MainWindow::alwaysOnTopCommand);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(addItem(help, "About", QStringLiteral("&About"), keys::about()), &QAction::triggered,
            this, &MainWindow::aboutCommand);
    addLoginItems(file, edit);
    // Exit ends the File menu, behind its separator, below every item added to the menu.
    file->addSeparator()->setObjectName(QStringLiteral("B"));
    connect(addItem(file, "Exit", QStringLiteral("&Exit"), keys::exit()), &QAction::triggered, this,
            &MainWindow::exitCommand);

    // Moving between the tabs has keys only, as in any tabbed window.
    const auto stepTab = [this](int step) {
        const int count = m_tabs->tabBar()->count();
        showTab(Tab((int(currentTab()) + step + count) % count));
    };
    connect(commands::addKeysOnly(this, "NextTab", tr("Next Tab"), keys::nextTab()),
            &QAction::triggered, this, [stepTab] { stepTab(1); });
    connect(commands::addKeysOnly(this, "PreviousTab", tr("Previous Tab"), keys::previousTab()),
            &QAction::triggered, this, [stepTab] { stepTab(-1); });

    // Each toolbar button runs its menu item's action.
    const char* const buttonItems[] = {"OpenDB", "Delete", "add", "search", "Connect", "mnuShrink"};
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        connect(m_buttons[i], &QPushButton::clicked, action(buttonItems[i]), &QAction::trigger);
    }
}

void MainWindow::addExchangeItems(QMenu* file)
{
    file->addSeparator()->setObjectName(QStringLiteral("mnuExchange"));
    connect(commands::addItem(file, "mnuImportBookmarks", QStringLiteral("&Import Bookmarks...")),
            &QAction::triggered, this, [this] { m_bookmarks->importBookmarks(); });
    connect(commands::addItem(file, "mnuExportBookmarks", QStringLiteral("E&xport Bookmarks...")),
            &QAction::triggered, this, [this] { m_bookmarks->exportBookmarks(); });
    if (m_passwords) {
        connect(
            commands::addItem(file, "mnuImportLogins", QStringLiteral("Im&port Log-ins (CSV)...")),
            &QAction::triggered, this, [this] { m_passwords->importLogins(); });
        connect(
            commands::addItem(file, "mnuExportLogins", QStringLiteral("Export Lo&g-ins (CSV)...")),
            &QAction::triggered, this, [this] { m_passwords->exportLogins(); });
    }
    connect(commands::addItem(file, "mnuMerge", QStringLiteral("Merge &Database...")),
            &QAction::triggered, this, [this] { m_merge->mergeDatabase(); });
}

void MainWindow::addLoginItems(QMenu* file, QMenu* edit)
{
    // Each after its menu's own items (in the File menu, above Exit), behind a separator; the
    // access keys clash with none.
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       const QList<QKeySequence>& keys, void (MainWindow::*command)()) {
        connect(commands::addItem(menu, name, caption, keys), &QAction::triggered, this, command);
    };
    file->addSeparator()->setObjectName(QStringLiteral("mnuLockSeparator"));
    item(file, "mnuLock", QStringLiteral("&Lock"), keys::lock(), &MainWindow::lockCommand);
    item(file, "mnuChangeMaster", QStringLiteral("Change &Master Password..."), {},
         &MainWindow::changeMasterPasswordCommand);
    edit->addSeparator()->setObjectName(QStringLiteral("mnuLoginSeparator"));
    item(edit, "mnuCopyUser", QStringLiteral("Copy User &Name"), keys::copyUserName(),
         &MainWindow::copyUserNameCommand);
    // Ctrl+C reaches this only where no text is selected in a box (see eventFilter).
    item(edit, "mnuCopyPassword", QStringLiteral("Copy &Password"), keys::copyPassword(),
         &MainWindow::copyPasswordCommand);
    // Ctrl+Z reaches this only where the focus is in no text box with typing to undo.
    item(edit, "mnuUndoDelete", QStringLiteral("&Undo Delete"), keys::undoDelete(),
         &MainWindow::undoDeleteCommand);
    item(edit, "mnuSiteLogins", QStringLiteral("Log-&ins of This Site"), keys::siteLogins(),
         &MainWindow::siteLoginsCommand);
    QAction* findLogin = commands::addItem(edit, "mnuFindLogin", QStringLiteral("&Find Log-in..."));
    connect(findLogin, &QAction::triggered, this, [this] {
        if (m_passwords) {
            showTab(Tab::Passwords);
            m_passwords->findLogin();
        }
    });
    // Ctrl+F is Search's on the Internet Sites tab and Find Log-in's on the Passwords tab. Two
    // actions holding one key would each refuse it, so the key moves with the tab, and the menu
    // shows it beside the command it runs.
    const auto giveFindKeys = [this, findLogin] {
        const bool passwordsTab = currentTab() == Tab::Passwords && m_passwords;
        action("search")->setShortcuts(passwordsTab ? QList<QKeySequence>() : keys::search());
        findLogin->setShortcuts(passwordsTab ? keys::findLogin() : QList<QKeySequence>());
    };
    connect(m_tabs, &TabControl::currentChanged, this, giveFindKeys);
    giveFindKeys();
}

QAction* MainWindow::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

bool MainWindow::startUp(std::unique_ptr<StartupWindow> splash)
{
    const QStringList needed =
        m_passwords ? QStringList{QStringLiteral("pass.mdb"), QStringLiteral("www.mdb")}
                    : QStringList{QStringLiteral("www.mdb")};
    const bool opened = windowsetup::startUp(
        m_desktop, this, m_appDir, needed,
        {QStringLiteral("drovemark"), QStringLiteral("Drovemark")},
        [this](QString& failedPath) {
            const QString sitesPath = QDir(m_appDir).filePath(QStringLiteral("www.mdb"));
            const QString passwordsPath = QDir(m_appDir).filePath(QStringLiteral("pass.mdb"));
            std::unique_ptr<store::WalkAhead> sitesAhead;
            // The master password is asked for first; its key is derived while the sites are
            // read, so that start-up takes the longer of the two, not both.
            auto openPasswords = [&] {
                if (m_passwords) {
                    failedPath = passwordsPath;
                    // A cancelled master password leaves the passwords locked; the sites open.
                    m_passwords->openAtStartUp(passwordsPath);
                    failedPath = sitesPath;
                }
            };
            failedPath = passwordsPath;
            if (m_passwords) {
                // While the master password window waits for the user's typing (the first
                // thing its loop does once it is up): a window still to be built is built, and
                // the names are read on a thread of their own. Neither begins sooner, so that
                // neither holds the master password window back. Nothing is asked when the
                // file has no master password yet, and then the timer goes unfired.
                QTimer whileAsking;
                whileAsking.setSingleShot(true);
                connect(&whileAsking, &QTimer::timeout, this, [this, &sitesAhead, &sitesPath] {
                    buildWindow();
                    sitesAhead = std::make_unique<store::WalkAhead>(
                        sitesPath, store::schema::SiteTable, store::schema::SiteName);
                });
                whileAsking.start(0);
                m_passwords->beginOpen(passwordsPath);
            }
            // Nothing was asked, or the window was not built while it was.
            buildWindow();
            m_sites->holdMessages();
            m_sitesNavigator->setDatabaseName(sitesPath);
            m_sitesNavigator->setRecordSource(
                store::RecordSource::fromTable(store::schema::SiteTable));
            failedPath = sitesPath;
            SuspendSyncGuard hold(m_sites->sync());
            try {
                m_sitesNavigator->refresh();
                if (sitesAhead) {
                    m_sitesNavigator->database().offerWalkAhead(std::move(sitesAhead));
                }
                m_sites->FillSiteList();
            } catch (...) {
                hold.release();
                // The password file is opened first: should it fail too, that is told.
                openPasswords();
                throw;
            }
            hold.release();
            openPasswords();
            if (m_nameList->count() > 0) {
                m_nameList->select(0);
            }
            m_sites->tellHeldMessages();
        },
        std::move(splash));
    if (opened) {
        action("mnuToolbar")->setChecked(true);
        watchDataFolder();
        mergeConflictCopies();
    }
    return opened;
}

void MainWindow::setSiteCaption(const QString& name)
{
    setWindowTitle(siteCaption(Title + QStringLiteral(" - "), name));
}

Tab MainWindow::currentTab() const
{
    return Tab(m_tabs->currentIndex());
}
void MainWindow::showTab(Tab tab)
{
    m_tabs->setCurrentIndex(int(tab));
}
bool MainWindow::alwaysOnTop() const
{
    // Asked by the master password window too, which may come before the menus are built.
    const QAction* item = action("mnuTop");
    return item && item->isChecked();
}

void MainWindow::openPasswordDatabase(const QString& path)
{
    if (!m_passwords) {
        throw store::StoreError(QStringLiteral("This edition keeps no passwords."));
    }
    m_passwords->open(path);
}

void MainWindow::addCommand()
{
    if (currentTab() == Tab::Passwords && m_passwords) {
        m_passwords->add();
    } else {
        m_siteCommands->addSite();
    }
}

void MainWindow::deleteCommand()
{
    if (currentTab() == Tab::Passwords && m_passwords) {
        m_passwords->deleteCurrent();
    } else {
        m_siteCommands->deleteSite();
    }
}

void MainWindow::searchCommand()
{
    m_siteCommands->search();
}

void MainWindow::connectCommand()
{
    std::optional<QString> storedName;
    if (const std::optional<store::Value> name = sitesteps::currentName(m_sites->navigator())) {
        storedName = name->value_or(QString());
    }
    launch::connectToSite(m_desktop, this, {m_nameBox->text(), m_addressBox->text(), storedName});
}

void MainWindow::copyUserNameCommand()
{
    if (m_passwords) {
        m_passwords->copyUserName();
    }
}

void MainWindow::copyPasswordCommand()
{
    if (m_passwords) {
        m_passwords->copyPassword();
    }
}

void MainWindow::lockCommand()
{
    if (!m_passwords) {
        return;
    }
    if (m_passwords->isLocked()) {
        showTab(Tab::Passwords);
        m_passwords->unlock();
    } else {
        m_passwords->lock();
    }
}

void MainWindow::changeMasterPasswordCommand()
{
    if (m_passwords) {
        m_passwords->changeMasterPassword();
    }
}

void MainWindow::undoDeleteCommand()
{
    if (currentTab() == Tab::Passwords && m_passwords) {
        m_passwords->undoDelete();
    } else {
        m_siteCommands->undoDelete();
    }
}

void MainWindow::siteLoginsCommand()
{
    if (!m_passwords) {
        return;
    }
    showTab(Tab::Passwords);
    m_passwords->showLoginsOf(m_nameBox->text(), m_addressBox->text());
}

void MainWindow::showStatus(const QString& text)
{
    m_status->showMessage(text);
}

void MainWindow::endMessagesWithNextCommand()
{
    // What a command told is news until the user does the next thing: runs a command of the
    // window (a menu item, a toolbar button, keys), clicks a site of the list or an arrow of a
    // navigator.
    for (auto* command : findChildren<commands::CommandAction*>()) {
        connect(command, &commands::CommandAction::begins, m_status, &StatusLine::commandBegins);
    }
    connect(m_nameList, &SiteList::listClick, m_status, &StatusLine::commandBegins);
    for (store::RecordNavigator* navigator : navigators()) {
        for (auto* arrow : navigator->findChildren<QAbstractButton*>()) {
            // Pressed comes before the move, which may tell something of its own.
            connect(arrow, &QAbstractButton::pressed, m_status, &StatusLine::commandBegins);
        }
    }
}

void MainWindow::setupBrowserCommand()
{
    launch::setupBrowser(m_desktop, this);
}

void MainWindow::refreshDatabase()
{
    if (currentTab() == Tab::Passwords && m_passwords) {
        m_passwords->refresh();
    } else {
        m_sites->refreshSites();
    }
    mergeConflictCopies();
}

void MainWindow::mergeConflictCopies()
{
    ConflictMerge::Outcome merged;
    try {
        merged = m_conflicts->mergeCopiesOf(m_sitesNavigator->database().path());
        if (merged.changes > 0) {
            m_siteCommands->reloadSites();
        }
    } catch (const store::StoreError&) {
        // No site file open: there is nothing to merge into.
    }
    if (m_passwords) {
        const ConflictMerge::Outcome logins = m_passwords->mergeConflictCopies();
        merged.changes += logins.changes;
        merged.copies += logins.copies;
    }
    const QString text = copymerge::merged(merged.changes, merged.copies);
    if (!text.isEmpty()) {
        showStatus(text);
    }
}

view::MainView MainWindow::mainView() const
{
    return {const_cast<MainWindow*>(this), m_toolbarStrip, m_tabs, action("mnuToolbar"),
            action("mnuShrink")};
}

void MainWindow::toolbarCommand()
{
    view::toggleToolbar(mainView());
}
void MainWindow::shrinkMaxViewCommand()
{
    view::shrinkMaxView(mainView());
}

void MainWindow::alwaysOnTopCommand()
{
    view::alwaysOnTop(m_desktop, this, action("mnuTop"));
}

void MainWindow::aboutCommand()
{
    view::showAbout(m_desktop, AboutWindow::createFull(this), alwaysOnTop());
}

void MainWindow::logoClicked()
{
    view::showAbout(m_desktop, AboutWindow::createFull(this), false);
}

QString MainWindow::hint(Button which) const
{
    const bool passwordsTab = currentTab() == Tab::Passwords;
    switch (which) {
    case OpenButton:
        return QStringLiteral("Open Database");
    case DeleteButton:
        if (passwordsTab) {
            return QStringLiteral("Delete Password Entry: ") +
                   (m_passwords ? m_passwords->siteText() : QString());
        }
        return QStringLiteral("Delete Internet Site: ") + m_nameBox->text();
    case AddButton:
        return passwordsTab ? QStringLiteral("Add a New Password")
                            : QStringLiteral("Add a New Internet Site");
    case SearchButton:
        return QStringLiteral("Search for Internet Site");
    case ConnectButton:
        return QStringLiteral("Connect to: ") + m_nameBox->text();
    case ShrinkButton:
        return QStringLiteral("Shrink View");
    }
    return QString();
}

bool MainWindow::overTabControl(QWidget* widget, const QPoint& pos) const
{
    if (widget == m_tabs->tabBar()) {
        return true;
    }
    const bool page = widget == m_tabs->page(0) || widget == m_tabs->page(1);
    // A move that a control on a tab passed on to its page is over that control.
    return (widget == m_tabs || page) && !widget->childAt(pos);
}

QList<store::RecordNavigator*> MainWindow::navigators() const
{
    QList<store::RecordNavigator*> all{m_sitesNavigator};
    if (m_passwords) {
        all << &m_passwords->navigator();
    }
    return all;
}

void MainWindow::followDataFiles(bool tell)
{
    (void)sitesteps::followReplacedFiles(*this, {m_sitesNavigator}, tell);
    if (m_passwords) {
        try {
            (void)m_passwords->followReplacedFile();
        } catch (const store::StoreError& e) {
            if (tell) {
                m_desktop.messageBox(this, e.text(), platform::Style::Exclamation);
            }
        }
    }
    // A follow that showed nothing (the passwords locked on the new copy) has nothing to tell.
    m_tellUpdated = false;
}

void MainWindow::followWhenFolderChanged()
{
    if (sitesteps::commandWaiting()) {
        QTimer::singleShot(DataFolderWatch::settleTime(), this,
                           &MainWindow::followWhenFolderChanged);
        return;
    }
    followDataFiles(false);
    // Into the file followed: a sync program leaves a conflict copy beside the copy it keeps.
    mergeConflictCopies();
}

void MainWindow::watchDataFolder()
{
    QStringList files;
    for (store::RecordNavigator* navigator : navigators()) {
        files << navigator->databaseName();
    }
    m_folderWatch->watchFoldersOf(files);
}

bool MainWindow::saveEdits()
{
    bool saved = m_sitesNavigator->saveEdits();
    if (m_passwords) {
        saved = m_passwords->navigator().saveEdits() && saved;
    }
    return saved;
}

void MainWindow::exitCommand()
{
    close();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // What was typed is saved as on any close; a refused save keeps the window open with the
    // edit on screen and the reason told.
    if (!saveEdits()) {
        event->ignore();
        return;
    }
    event->accept();
    // Every other window goes with the main window, without its own closing handling.
    QApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+C copies the password unless text is selected in the box that has the focus;
        // the box copies that. Ctrl+Z undoes a delete unless the box has typing of its own to
        // undo: a box that shows an entry has none, and Ctrl+Z there would do nothing at all
        // right after the status line offered it for the delete. Refusing the key here leaves
        // it to the shortcut of the menu.
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* line = qobject_cast<QLineEdit*>(watched);
        const auto* plain = qobject_cast<QPlainTextEdit*>(watched);
        bool toMenu = false;
        if (key->matches(QKeySequence::Copy)) {
            toMenu = (line && !line->hasSelectedText()) ||
                     (plain && !plain->textCursor().hasSelection());
        } else if (key->matches(QKeySequence::Undo)) {
            toMenu = (line && !line->isUndoAvailable()) ||
                     (plain && !plain->document()->isUndoAvailable());
        }
        if (toMenu) {
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* widget = static_cast<QWidget*>(watched);
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        for (int i = 0; i < int(m_buttons.size()); ++i) {
            if (watched == m_buttons[i]) {
                m_status->showHint(hint(Button(i)));
                return false;
            }
        }
        // Only the strip around the buttons clears the line; a button passes its moves on to
        // the strip once it has shown its hint.
        if ((widget == m_toolbarStrip && !m_toolbarStrip->childAt(pos)) ||
            overTabControl(widget, pos)) {
            m_status->clearHint();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The window's own background, outside its controls, such as the band between the
        // toolbar strip and the tab control.
        if (watched == m_client &&
            !m_client->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            shrinkMaxViewCommand();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The right button is for the box's own menu; only a left click adds a site.
        if (watched == m_nameBox && mouse->button() == Qt::LeftButton) {
            m_siteCommands->nameBoxClicked();
        } else if (watched == m_logo && mouse->button() == Qt::LeftButton &&
                   m_logo->rect().contains(mouse->position().toPoint())) {
            logoClicked();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
