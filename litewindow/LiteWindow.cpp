#include "LiteWindow.h"

#include "BookmarkCommands.h"
#include "CommandAction.h"
#include "ConflictMerge.h"
#include "DataFolderWatch.h"
#include "Desktop.h"
#include "EditMenu.h"
#include "Fonts.h"
#include "Geometry.h"
#include "LiteAboutWindow.h"
#include "LiteCommands.h"
#include "MergeCommand.h"
#include "RecordNavigator.h"
#include "Resources.h"
#include "Schema.h"
#include "SiteCaption.h"
#include "SiteSteps.h"
#include "StoreError.h"
#include "Twips.h"
#include "ViewCommands.h"
#include "WindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QTimer>

namespace {

const QString CaptionPrefix = QStringLiteral("Lite - ");

} // namespace

LiteWindow::LiteWindow(platform::Desktop& desktop, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_desktop(desktop)
{
    setObjectName(QStringLiteral("Main"));
    setWindowIcon(programIcon(true));
    windowsetup::applyLook(this);

    // The navigator is the whole client area, with no caption of its own: the window's
    // caption names the site.
    m_sitesNavigator = new store::RecordNavigator(this);
    m_sitesNavigator->setObjectName(QStringLiteral("Data1"));
    m_sitesNavigator->setAccessibleName(tr("Sites"));
    m_sitesNavigator->setFont(fonts::make(fonts::Serif, 9));
    setCentralWidget(m_sitesNavigator);

    m_commands = new LiteCommands(*this, *m_sitesNavigator, *this, this);
    m_bookmarks = new BookmarkCommands(
        *this, *m_sitesNavigator, [this] { reloadSites(); }, this);
    // The Lite edition keeps no log-ins: a copy of a password file is refused.
    m_merge = new MergeCommand(
        *this, *m_sitesNavigator, [this] { reloadSites(); }, {}, this);
    m_conflicts = std::make_unique<ConflictMerge>(m_desktop, [this] { return this; });
    buildMenus();

    connect(m_sitesNavigator, &store::RecordNavigator::reposition, this, &LiteWindow::reposition);
    followDataFile();
    connect(m_sitesNavigator, &store::RecordNavigator::moveFailed, this,
            [this](const QString& text) {
                m_desktop.messageBox(this, text, platform::Style::Exclamation);
            });

    menuBar()->ensurePolished();
    // The strip never changes its size: the menu bar over a navigator that fills the client
    // area.
    const int menuHeight = menuBar()->heightForWidth(twips::toPixels(5775));
    geometry::placeClientArea(this, menuHeight, 1845, 3045, 5775, 330);
}

LiteWindow::~LiteWindow() = default;

void LiteWindow::buildMenus()
{
    using commands::addItem;
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    connect(addItem(file, "OpenDB", QStringLiteral("&Open Database"), keys::openDatabase()),
            &QAction::triggered, m_commands, &LiteCommands::openDatabase);
    connect(addItem(file, "Open", QStringLiteral("&Setup Internet Browser")), &QAction::triggered,
            m_commands, &LiteCommands::setupBrowser);
    addExchangeItems(file);
    // Exit ends the File menu, behind its separator, below the items added to the menu.
    file->addSeparator()->setObjectName(QStringLiteral("B"));
    connect(addItem(file, "Exit", QStringLiteral("&Exit"), keys::exit()), &QAction::triggered, this,
            &LiteWindow::exitCommand);

    // The Lite edition's Edit menu holds the shared items alone.
    editmenu::addTo(bar, {[this] { addCommand(); }, [this] { m_commands->deleteSite(); },
                          [this] { searchCommand(); }, [this] { m_commands->connectToSite(); }});

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    windowsetup::addToggle(view, "mnuTop", QStringLiteral("&Always on Top"),
                           [this] { alwaysOnTopCommand(); });

    // Items of the bar itself, with no menu: a click or the Alt key runs them at once.
    connect(addItem(bar, "mnuRefresh", QStringLiteral("&Refresh"), keys::refresh()),
            &QAction::triggered, this, &LiteWindow::refreshCommand);
    connect(addItem(bar, "About", QStringLiteral("&About"), keys::about()), &QAction::triggered,
            this, &LiteWindow::aboutCommand);
}

void LiteWindow::addExchangeItems(QMenu* file)
{
    file->addSeparator()->setObjectName(QStringLiteral("mnuExchange"));
    connect(commands::addItem(file, "mnuImportBookmarks", QStringLiteral("&Import Bookmarks...")),
            &QAction::triggered, m_bookmarks, &BookmarkCommands::importBookmarks);
    connect(commands::addItem(file, "mnuExportBookmarks", QStringLiteral("E&xport Bookmarks...")),
            &QAction::triggered, m_bookmarks, &BookmarkCommands::exportBookmarks);
    connect(commands::addItem(file, "mnuMerge", QStringLiteral("Merge &Database...")),
            &QAction::triggered, m_merge, &MergeCommand::mergeDatabase);
}

QAction* LiteWindow::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

bool LiteWindow::startUp(std::unique_ptr<StartupWindow> splash)
{
    const bool opened =
        windowsetup::startUp(m_desktop, this, m_appDir, {QStringLiteral("www.mdb")},
                             {QStringLiteral("drovemark-lite"), QStringLiteral("Drovemark Lite")},
                             [this](QString& failedPath) {
                                 failedPath = QDir(m_appDir).filePath(QStringLiteral("www.mdb"));
                                 m_sitesNavigator->setDatabaseName(failedPath);
                                 m_sitesNavigator->setRecordSource(sitesteps::siteTable());
                                 m_sitesNavigator->refresh();
                                 setCaptionByRule();
                             },
                             std::move(splash));
    if (opened) {
        watchDataFolder();
        mergeConflictCopies();
    }
    return opened;
}

void LiteWindow::followDataFile()
{
    // A sync program may replace www.mdb at any time: before every command and when its
    // folder changes the new copy is opened, the site shown found again by its name. Lite
    // says nothing of it; the caption names the site shown.
    m_sitesNavigator->setRecordKey({store::schema::SiteName});
    m_folderWatch = new DataFolderWatch(this);
    for (auto* command : findChildren<commands::CommandAction*>()) {
        connect(command, &commands::CommandAction::begins, this, [this] {
            (void)sitesteps::followReplacedFiles(*this, {m_sitesNavigator}, true);
            // Once the command has run: Open Database may have opened another folder's file.
            QTimer::singleShot(0, this, &LiteWindow::watchDataFolder);
        });
    }
    connect(m_folderWatch, &DataFolderWatch::folderChanged, this, &LiteWindow::folderChanged);
}

void LiteWindow::watchDataFolder()
{
    m_folderWatch->watchFoldersOf({m_sitesNavigator->databaseName()});
}

void LiteWindow::folderChanged()
{
    if (sitesteps::commandWaiting()) {
        QTimer::singleShot(DataFolderWatch::settleTime(), this, &LiteWindow::folderChanged);
        return;
    }
    (void)sitesteps::followReplacedFiles(*this, {m_sitesNavigator}, false);
    // Into the file followed: a sync program leaves a conflict copy beside the copy it keeps.
    mergeConflictCopies();
}

std::optional<store::Value> LiteWindow::currentName()
{
    // A new record begun by a refused Add Site is no stored site: nothing names it.
    if (m_sitesNavigator->editMode() == store::EditMode::AddNew) {
        return std::nullopt;
    }
    return sitesteps::currentName(*m_sitesNavigator);
}

void LiteWindow::setCaptionByRule()
{
    // No current record and a null name both give the bare prefix.
    const store::Value name = currentName().value_or(store::Value());
    setSiteCaption(name.value_or(QString()));
}

void LiteWindow::setSiteCaption(const QString& name)
{
    setWindowTitle(siteCaption(CaptionPrefix, name));
}

void LiteWindow::reposition()
{
    // While a command walks or reloads the result set the caption waits for its end.
    if (m_captionSync.suspended()) {
        return;
    }
    setCaptionByRule();
}

void LiteWindow::addCommand()
{
    m_commands->showAddBox();
}
void LiteWindow::searchCommand()
{
    m_commands->showSearch();
}

void LiteWindow::refreshCommand()
{
    reloadSites();
    mergeConflictCopies();
}

void LiteWindow::reloadSites()
{
    m_sitesNavigator->setRecordSource(sitesteps::siteTable());
    try {
        m_sitesNavigator->refresh();
    } catch (const store::StoreError& e) {
        m_desktop.messageBox(this, e.text(), platform::Style::Exclamation);
    }
}

void LiteWindow::mergeConflictCopies()
{
    try {
        if (m_conflicts->mergeCopiesOf(m_sitesNavigator->database().path()).changes > 0) {
            reloadSites();
        }
    } catch (const store::StoreError&) {
        // No site file open: there is nothing to merge into.
    }
}

bool LiteWindow::alwaysOnTop() const
{
    return action("mnuTop")->isChecked();
}

void LiteWindow::alwaysOnTopCommand()
{
    view::alwaysOnTop(m_desktop, this, action("mnuTop"));
}

void LiteWindow::aboutCommand()
{
    view::showAbout(m_desktop, new LiteAboutWindow(this), alwaysOnTop());
}

void LiteWindow::exitCommand()
{
    close();
}

void LiteWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Every other window goes with the main window, without its own closing handling.
    QApplication::quit();
}
