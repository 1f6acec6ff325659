#include "MainWindow.h"

#include "Desktop.h"
#include "PasswordPane.h"
#include "SharedState.h"
#include "SiteCommands.h"
#include "SiteList.h"
#include "StartupWindow.h"
#include "TabControl.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("Tanselby Drovemark");

} // namespace

MainWindow::MainWindow(platform::Desktop& desktop, std::unique_ptr<PasswordPane> passwords,
                       QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_passwords(std::move(passwords))
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(Title);
    buildControls();
    buildMenus();
    m_sites = std::make_unique<SiteDirectory>(
        *this, SiteDirectory::Controls{m_data1, m_text1, m_text2, m_text3, m_list1});
    m_siteCommands = new SiteCommands(*m_sites, this);
    connect(m_text1, &QLineEdit::textChanged, this, &MainWindow::setSiteCaption);
    connect(m_list1, &SiteList::listDoubleClick, this, &MainWindow::connectCommand);
    m_text1->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    m_client->setFixedSize(twips::toPixels(6135), twips::toPixels(4590));
    setCentralWidget(m_client);

    m_picture7 = new QWidget(m_client);
    m_picture7->setObjectName(QStringLiteral("Picture7"));
    twips::place(m_picture7, 0, 0, 6510, 660);

    m_tabs = new TabControl(m_client);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    twips::place(m_tabs, 0, 720, 6150, 3615);
    QWidget* sitesPage = m_tabs->addPage(QStringLiteral("Internet Sites"));
    QWidget* passwordsPage = m_tabs->addPage(QStringLiteral("Passwords"));

    m_status = new QLabel(m_client);
    m_status->setObjectName(QStringLiteral("Label5"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFrameShape(QFrame::Box);
    twips::place(m_status, 0, 4335, 6135, 255);

    m_text1 = new QLineEdit(sitesPage);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setAccessibleName(tr("Site name"));
    twips::place(m_text1, 150, 405, 3735, 315);

    m_list1 = new SiteList(sitesPage);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setAccessibleName(tr("Site names"));
    twips::place(m_list1, 165, 810, 3735, 840);

    m_image1 = new QLabel(sitesPage);
    m_image1->setObjectName(QStringLiteral("Image1"));
    twips::place(m_image1, 4560, 600, 1080, 750);

    m_text2 = new QLineEdit(sitesPage);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setAccessibleName(tr("Site address"));
    twips::place(m_text2, 150, 1710, 5775, 315);

    m_text3 = new QPlainTextEdit(sitesPage);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setAccessibleName(tr("Site description"));
    m_text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::place(m_text3, 120, 2100, 5835, 855);

    m_data1 = new store::RecordNavigator(sitesPage);
    m_data1->setObjectName(QStringLiteral("Data1"));
    m_data1->setCaption(QStringLiteral("Click on arrows to move through database"));
    twips::place(m_data1, 120, 3120, 5850, 330);

    if (m_passwords) {
        m_passwords->build(passwordsPage);
    }
    m_tabs->setCurrentIndex(1);
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

void MainWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File"));
    addItem(file, "mnuNew", QStringLiteral("&New Database"));
    connect(addItem(file, "OpenDB", QStringLiteral("&Open Database")), &QAction::triggered, this,
            [this] { m_siteCommands->openDatabase(); });
    addItem(file, "Open", QStringLiteral("&Setup Internet Browser"));
    file->addSeparator()->setObjectName(QStringLiteral("B"));
    connect(addItem(file, "Exit", QStringLiteral("&Exit")), &QAction::triggered, this,
            &MainWindow::exitCommand);
    connect(action("mnuNew"), &QAction::triggered, this, [this] { m_siteCommands->newDatabase(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    connect(addItem(edit, "add", QStringLiteral("&Add")), &QAction::triggered, this,
            &MainWindow::addCommand);
    connect(addItem(edit, "Delete", QStringLiteral("&Delete")), &QAction::triggered, this,
            &MainWindow::deleteCommand);
    connect(addItem(edit, "search", QStringLiteral("&Search")), &QAction::triggered, this,
            &MainWindow::searchCommand);
    connect(addItem(edit, "Connect", QStringLiteral("&Connect to Internet Site")),
            &QAction::triggered, this, &MainWindow::connectCommand);
    edit->addSeparator()->setObjectName(QStringLiteral("d"));
    connect(addItem(edit, "mnuRefresher", QStringLiteral("&Refresh Database")),
            &QAction::triggered, this, &MainWindow::refreshDatabase);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    addItem(view, "mnuToolbar", QStringLiteral("&Toolbar"))->setCheckable(true);
    view->addSeparator()->setObjectName(QStringLiteral("mnublanker"));
    addItem(view, "mnuShrink", QStringLiteral("&Shrink/Max View"))->setCheckable(true);
    view->addSeparator()->setObjectName(QStringLiteral("mnb"));
    addItem(view, "mnuTop", QStringLiteral("&Always on Top"))->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "About", QStringLiteral("&About"));
}

QAction* MainWindow::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

bool MainWindow::startUp()
{
    StartupWindow splash;
    splash.show();
    AppDir = QDir::currentPath();
    m_desktop.setWindowPointer(this, platform::Pointer::Hourglass);
    const QString sitesPath = QDir(AppDir).filePath(QStringLiteral("www.mdb"));
    const QString passwordsPath = QDir(AppDir).filePath(QStringLiteral("pass.mdb"));
    m_data1->setDatabaseName(sitesPath);
    m_data1->setRecordSource(store::RecordSource::fromTable(QStringLiteral("WWW")));
    QString failedPath = passwordsPath;
    try {
        if (m_passwords) {
            m_passwords->open(passwordsPath);
        }
        failedPath = sitesPath;
        SuspendSync = true;
        m_data1->refresh();
        m_sites->FillSiteList();
        SuspendSync = false;
    } catch (const store::StoreError& e) {
        SuspendSync = false;
        m_desktop.setWindowPointer(this, platform::Pointer::Default);
        splash.close();
        m_desktop.messageBox(this, QStringLiteral("%1\n%2").arg(failedPath, e.text()),
                             platform::Style::Stop);
        return false;
    }
    if (m_list1->count() > 0) {
        m_list1->select(0);
    }
    m_desktop.setWindowPointer(this, platform::Pointer::Default);
    splash.close();
    action("mnuToolbar")->setChecked(true);
    return true;
}

void MainWindow::setSiteCaption(const QString& name) { setWindowTitle(Title + QStringLiteral(" - ") + name); }

int MainWindow::currentTab() const { return m_tabs->currentIndex(); }
void MainWindow::showTab(int tab) { m_tabs->setCurrentIndex(tab); }
bool MainWindow::alwaysOnTop() const { return action("mnuTop")->isChecked(); }

void MainWindow::openPasswordDatabase(const QString& path)
{
    if (!m_passwords) {
        throw store::StoreError(QStringLiteral("This edition keeps no passwords."));
    }
    m_passwords->open(path);
}

void MainWindow::addCommand()
{
    if (currentTab() == 1 && m_passwords) {
        m_passwords->add();
    } else {
        m_siteCommands->addSite();
    }
}

void MainWindow::deleteCommand()
{
    if (currentTab() == 1 && m_passwords) {
        m_passwords->deleteCurrent();
    } else {
        m_siteCommands->deleteSite();
    }
}

void MainWindow::searchCommand() { m_siteCommands->search(); }

void MainWindow::connectCommand() {}

void MainWindow::refreshDatabase()
{
    if (currentTab() == 1 && m_passwords) {
        m_passwords->refresh();
    } else {
        m_sites->refreshSites();
    }
}

bool MainWindow::saveEdits()
{
    bool saved = m_data1->saveEdits();
    if (m_passwords) {
        saved = m_passwords->navigator().saveEdits() && saved;
    }
    return saved;
}

void MainWindow::exitCommand() { close(); }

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
    if (watched == m_text1 && event->type() == QEvent::MouseButtonRelease) {
        m_siteCommands->nameBoxClicked();
    }
    return QMainWindow::eventFilter(watched, event);
}
