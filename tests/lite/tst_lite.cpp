#include "AddSiteDialog.h"
#include "FakeDesktop.h"
#include "Fonts.h"
#include "Launch.h"
#include "LiteAboutWindow.h"
#include "LiteCommands.h"
#include "LiteWindow.h"
#include "RecordNavigator.h"
#include "SearchDialog.h"
#include "TestData.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <sqlite3.h>

using Sites = QVector<TestData::Site>;

// The Lite edition on real files in a temporary data folder that is the current directory:
// its strip window, caption, menus and its own commands.
class TestLite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerFontSubstitutions(); }
    void init();
    void cleanup();

    void captionAfterStartUp_data();
    void captionAfterStartUp();
    void startUpFailure_data();
    void startUpFailure();
    void arrowsRenameTheWindow();
    void stripWindowAndMenus();
    void barItemsRunOnClick();
    void keysRunTheirCommands_data();
    void keysRunTheirCommands();
    void refreshBringsBackTheFirstSite();
    void importBookmarksShowsTheNewSites();
    void alwaysOnTop();
    void aboutWindow();

    void deleteSite_data();
    void deleteSite();
    void deleteTheLastSite();

    void openDatabase_data();
    void openDatabase();
    void openDatabaseKeepsSitesWhenFileIsNoSiteDatabase_data();
    void openDatabaseKeepsSitesWhenFileIsNoSiteDatabase();

    void addSite_data();
    void addSite();
    void addSiteLayoutAndEnter();
    void addSiteScansOnlyTheHeldSearch_data();
    void addSiteScansOnlyTheHeldSearch();

    void findKeepsTheResultUntilRefresh();
    void findMatchesNothing();
    void findTakesAnyText_data();
    void findTakesAnyText();
    void findWithoutText();
    void deleteWithinASearchEndsOnTheWholeTable();

    void connect_data();
    void connect();
    void connectReportsAFailingDefaultHandler();
    void connectTellsWhyAnAddressIsRefused_data();
    void connectTellsWhyAnAddressIsRefused();
    void connectTellsAnAddressTooLongToRead();

private:
    // Makes www.mdb from the sites and starts the window on it.
    bool start(const Sites& sites);
    QToolButton* arrow(const char* name) { return m_main->findChild<QToolButton*>(name); }
    QStringList stored() const { return m_data->storedNames("www.mdb"); }
    AddSiteDialog* openAddBox(const QString& name, const QString& address = "a'ddress",
                              const QString& description = "de'scription");
    // Runs Find for the text and answers the message it may show.
    void find(const QString& text, bool expectMessage = false);

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<LiteWindow> m_main;
    QString m_oldDir;
};

void TestLite::importBookmarksShowsTheNewSites()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha"})));
    const QString file = m_data->path("bookmarks.html");
    QFile html(file);
    QVERIFY(html.open(QIODevice::WriteOnly));
    html.write("<DL><p><DT><A HREF=\"https://b.example/\">Beta</A><DD>Second\n"
               "<DT><A HREF=\"https://a.example/\">ALPHA</A></DL>");
    html.close();
    m_desktop->queueFile(file);
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->action("mnuImportBookmarks")->trigger();
    QCOMPARE(m_desktop->reports.value(0).text,
             "1 bookmarks added, 1 skipped:\n"
             "line 2: ALPHA: a site of that name is in the table already");
    QCOMPARE(m_desktop->reports.value(0).title, "Import Bookmarks");
    QCOMPARE(stored(), (QStringList{"Alpha", "Beta"}));
    QCOMPARE(m_main->windowTitle(), "Lite - Alpha");
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), "Lite - Beta");
}

void TestLite::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>(QStringLiteral("Lite"));
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
}

void TestLite::cleanup()
{
    // Everything is put back before the checks, so that a failure here is this test's alone.
    const bool unexpected = !m_desktop->unexpected.isEmpty();
    const bool raised = m_main && m_main->captionSync().suspended();
    m_main.reset();
    QDir::setCurrent(m_oldDir);
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!raised, "SuspendSync was left raised");
}

bool TestLite::start(const Sites& sites)
{
    m_data->makeSites("www.mdb", sites);
    m_main = std::make_unique<LiteWindow>(*m_desktop);
    return m_main->startUp();
}

AddSiteDialog* TestLite::openAddBox(const QString& name, const QString& address,
                                    const QString& description)
{
    m_main->action("add")->trigger();
    AddSiteDialog* dialog = m_main->commands().addBox();
    if (dialog) {
        dialog->nameBox()->setText(name);
        dialog->addressBox()->setText(address);
        qobject_cast<QLineEdit*>(dialog->descriptionBox())->setText(description);
    }
    return dialog;
}

void TestLite::find(const QString& text, bool expectMessage)
{
    m_main->action("search")->trigger();
    SearchDialog* dialog = m_main->commands().searchDialog();
    QVERIFY(dialog && dialog->isVisible());
    dialog->setSearchText(text);
    if (expectMessage) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    dialog->findButton()->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(m_desktop->screenPointer, platform::Pointer::Default);
}

void TestLite::captionAfterStartUp_data()
{
    QTest::addColumn<Sites>("sites");
    QTest::addColumn<QString>("caption");
    QTest::newRow("first site named") << TestData::sitesNamed({"Gamma", "Alpha"}) << "Lite - Gamma";
    QTest::newRow("first name null")
        << Sites{{std::nullopt, "https://x.example/", ""}, {"Beta", "", ""}} << "Lite - ";
    QTest::newRow("empty table") << Sites{} << "Lite - ";
}

void TestLite::captionAfterStartUp()
{
    QFETCH(Sites, sites);
    QFETCH(QString, caption);
    // No pass.mdb in the folder: the Lite edition never asks for one.
    QVERIFY(start(sites));
    QCOMPARE(m_main->windowTitle(), caption);
    QCOMPARE(m_main->appDir(), m_data->dir());
    QCOMPARE(m_main->navigator().databaseName(), m_data->path("www.mdb"));
    QCOMPARE(m_desktop->windowPointer, platform::Pointer::Default);
    QVERIFY(!m_main->action("mnuTop")->isChecked());
    QVERIFY(m_desktop->messages.isEmpty());
}

void TestLite::startUpFailure_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::newRow("no www.mdb") << QString();
    QTest::newRow("no table WWW") << QStringLiteral("CREATE TABLE Other(x TEXT)");
    QTest::newRow("not a database") << QStringLiteral("text");
}

void TestLite::startUpFailure()
{
    QFETCH(QString, setUp);
    if (setUp == QStringLiteral("text")) {
        QFile file(m_data->path("www.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no database file at all, only some text to look at");
    } else if (!setUp.isEmpty()) {
        m_data->exec("www.mdb", setUp);
    }
    m_main = std::make_unique<LiteWindow>(*m_desktop);
    m_desktop->queueAnswer(platform::Answer::Ok);
    QVERIFY(!m_main->startUp());
    QCOMPARE(m_desktop->messages.size(), 1);
    const QString text = m_desktop->messages[0].text;
    if (setUp.isEmpty()) {
        // A missing file is named, with the way the installed program finds its data folder.
        QVERIFY2(text.startsWith("The data file www.mdb is missing from the folder " +
                                 QDir::toNativeSeparators(m_data->dir())),
                 qPrintable(text));
        QVERIFY2(text.contains("the command drovemark-lite or from its desktop entry "
                               "\"Drovemark Lite\""),
                 qPrintable(text));
    } else {
        QVERIFY2(text.startsWith(m_data->path("www.mdb")), qPrintable(text));
    }
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Stop);
    QCOMPARE(m_desktop->messages[0].title, QString("Lite"));
    QCOMPARE(m_desktop->windowPointer, platform::Pointer::Default);
}

void TestLite::arrowsRenameTheWindow()
{
    QVERIFY(start({{"Alpha", "", ""}, {std::nullopt, "", ""}, {"Gamma", "", ""}}));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - "));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
    arrow("First")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    arrow("Last")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
    arrow("Previous")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - "));
    // While a command holds the caption still, the arrows leave it alone.
    {
        SuspendSyncGuard hold(m_main->captionSync());
        arrow("First")->click();
    }
    QCOMPARE(m_main->windowTitle(), QString("Lite - "));
    QCOMPARE(m_main->currentName(), std::optional<store::Value>(store::Value("Alpha")));
}

void TestLite::stripWindowAndMenus()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha"})));
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));

    // The strip: Data1 fills the client area below the menu bar, and the size is fixed.
    auto* data1 = m_main->findChild<store::RecordNavigator*>("Data1");
    QCOMPARE(data1->size(), QSize(385, 22));
    QCOMPARE(data1->caption(), QString());
    QCOMPARE(m_main->centralWidget(), data1);
    QCOMPARE(m_main->minimumSize(), m_main->maximumSize());
    QVERIFY(!(m_main->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_main->windowIcon().isNull());
    // The client area, and so the navigator, stands at 1845, 3045 on the screen.
    QCOMPARE(data1->mapToGlobal(QPoint(0, 0)), QPoint(123, 203));

    // Nothing of the full edition's window is here.
    for (const char* name : {"List1", "Text1", "SSTab1", "Label5", "Picture7", "Data2"}) {
        QVERIFY2(!m_main->findChild<QWidget*>(name), name);
    }

    // The menu bar, item for item.
    QStringList bar;
    for (QAction* a : m_main->menuBar()->actions()) {
        QString entry =
            a->objectName().isEmpty() && a->menu() ? a->menu()->objectName() : a->objectName();
        entry += u'=' + a->text();
        if (QMenu* menu = a->menu()) {
            QStringList items;
            for (QAction* i : menu->actions()) {
                // A command's keys stand beside its caption.
                items << (i->isSeparator() ? i->objectName() + QStringLiteral("=-")
                                           : i->objectName() + u'=' + i->text() + u' ' +
                                                 i->shortcut().toString());
            }
            entry += u'[' + items.join(u',') + u']';
        }
        bar << entry;
    }
    QCOMPARE(bar, QStringList({
                      "File=&File[OpenDB=&Open Database Ctrl+O,Open=&Setup Internet Browser ,"
                      "mnuExchange=-,mnuImportBookmarks=&Import Bookmarks... ,"
                      "mnuExportBookmarks=E&xport Bookmarks... ,mnuMerge=Merge &Database... ,"
                      "B=-,Exit=&Exit Ctrl+Q]",
                      "Edit=&Edit[add=&Add Ctrl+N,Delete=&Delete Del,search=&Search Ctrl+F,"
                      "Connect=&Connect to Internet Site Ctrl+U]",
                      "mnuView=&View[mnuTop=&Always on Top ]",
                      "mnuRefresh=&Refresh",
                      "About=&About",
                  }));
    QVERIFY(m_main->action("mnuTop")->isCheckable());

    m_main->action("Exit")->trigger();
    QVERIFY(!m_main->isVisible());
}

void TestLite::barItemsRunOnClick()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta"})));
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    QMenuBar* bar = m_main->menuBar();

    // Refresh, by a click in the bar and by Alt+R: the first site is current again.
    arrow("Last")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(m_main->action("mnuRefresh")).center());
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    QVERIFY(!QApplication::activePopupWidget());
    arrow("Last")->click();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(m_main.get(), Qt::Key_R, Qt::AltModifier);
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    QVERIFY(!QApplication::activePopupWidget());

    // About, by a click in the bar: the modal About window, which the user closes.
    bool shown = false;
    QTimer::singleShot(0, this, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = modal && modal->objectName() == QStringLiteral("AboutHW");
        if (modal) {
            modal->close();
        }
    });
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      bar->actionGeometry(m_main->action("About")).center());
    QVERIFY(shown);
}

void TestLite::keysRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("command"); // the action that runs
    QTest::addColumn<int>("answer");      // to the message box it shows; 0: none
    QTest::newRow("Ctrl+O Open Database") << QKeySequence("Ctrl+O") << "OpenDB" << 0;
    QTest::newRow("Ctrl+N Add") << QKeySequence("Ctrl+N") << "add" << 0;
    QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << "Delete" << platform::Answer::Cancel;
    QTest::newRow("Ctrl+F Search") << QKeySequence("Ctrl+F") << "search" << 0;
    QTest::newRow("Ctrl+U Connect") << QKeySequence("Ctrl+U") << "Connect" << platform::Answer::No;
    QTest::newRow("F5 Refresh") << QKeySequence("F5") << "mnuRefresh" << 0;
    QTest::newRow("F1 About") << QKeySequence("F1") << "About" << 0;
    QTest::newRow("Ctrl+Q Exit") << QKeySequence("Ctrl+Q") << "Exit" << 0;
}

void TestLite::keysRunTheirCommands()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, command);
    QFETCH(int, answer);
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta"})));
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    if (answer) {
        m_desktop->queueAnswer(answer);
    }
    if (command == "OpenDB") {
        m_desktop->queueFile(QString());
    }
    if (command == "About") {
        QTimer::singleShot(0, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
    }
    QStringList ran;
    for (QAction* action : m_main->findChildren<QAction*>()) {
        if (!action->objectName().isEmpty()) {
            QObject::connect(action, &QAction::triggered, this,
                             [&ran, action] { ran << action->objectName(); });
        }
    }
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget()
                                                 : static_cast<QWidget*>(m_main.get());
    QTest::keySequence(focus, keys);
    QCOMPARE(ran, QStringList{command});
    QVERIFY(m_desktop->allAnswered());
}

void TestLite::refreshBringsBackTheFirstSite()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma"})));
    m_main->navigator().setRecordSource(store::RecordSource::whereLike("WWW", "Name", "*a*"));
    arrow("Last")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
    m_data->exec("www.mdb", "INSERT INTO WWW(Name) VALUES('Delta')");
    m_main->refreshCommand();
    QCOMPARE(m_main->navigator().recordSource(), store::RecordSource::fromTable("WWW"));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    // The reloaded table holds what another program added meanwhile.
    QCOMPARE(m_main->navigator().recordset().recordCount(), 4);
}

void TestLite::alwaysOnTop()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha"})));
    QAction* top = m_main->action("mnuTop");
    top->trigger();
    QVERIFY(top->isChecked());
    QVERIFY(m_desktop->isTopmost(m_main.get()));
    QVERIFY(m_main->alwaysOnTop());
    // Dialogs created while it is on put themselves on top, and keep that.
    m_main->action("add")->trigger();
    QVERIFY(m_desktop->isTopmost(m_main->commands().addBox()));
    top->trigger();
    QVERIFY(!top->isChecked());
    QVERIFY(!m_desktop->isTopmost(m_main.get()));
    QVERIFY(m_desktop->isTopmost(m_main->commands().addBox()));
    m_main->action("search")->trigger();
    QVERIFY(!m_desktop->isTopmost(m_main->commands().searchDialog()));
}

void TestLite::aboutWindow()
{
    LiteAboutWindow about;
    QCOMPARE(about.objectName(), QString("AboutHW"));
    QCOMPARE(about.windowTitle(), QString("About"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // As drawn, and taller by the version's line under the address.
    QCOMPARE(about.width(), 290);
    QVERIFY(about.height() > 184);
    QCOMPARE(about.findChild<QLabel*>("Label1")->text(), QString("Tanselby Drovemark Lite"));
    QCOMPARE(about.findChild<QLabel*>("Label1")->geometry(), QRect(16, 24, 265, 25));
    QWidget* line = about.findChild<QWidget*>("Line1");
    QVERIFY(line);
    QCOMPARE(line->geometry(), QRect(48, 80, 192, 1));
    QCOMPARE(about.findChild<QLabel*>("Label3")->pos(), QPoint(96, 88));
    QCOMPARE(about.findChild<QLabel*>("Label4")->pos(), QPoint(96, 112));
    for (const char* name : {"Label2", "Label3", "Label4", "Label5", "Label6"}) {
        QVERIFY2(!about.findChild<QLabel*>(name)->text().isEmpty(), name);
    }
    QCOMPARE(about.findChild<QLabel*>("Label5")->text(), QString("E-Mail:"));
    QCOMPARE(about.findChild<QLabel*>("Label6")->text(), QString("Mail:"));
    // No picture, and no buttons: the window system's close command closes it.
    QVERIFY(!about.findChild<QWidget*>("Picture1"));
    QVERIFY(about.findChildren<QAbstractButton*>().isEmpty());
    QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    about.hide();

    // With Always on Top on, the About window is made topmost before it shows.
    QVERIFY(start(TestData::sitesNamed({"Alpha"})));
    m_main->action("mnuTop")->trigger();
    bool topmost = false;
    QTimer::singleShot(0, this, [this, &topmost] {
        QWidget* modal = QApplication::activeModalWidget();
        topmost = modal && m_desktop->isTopmost(modal);
        if (modal) {
            modal->close();
        }
    });
    m_main->aboutCommand();
    QVERIFY(topmost);
}

void TestLite::deleteSite_data()
{
    QTest::addColumn<Sites>("sites");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("caption");

    const Sites abc = TestData::sitesNamed({"A", "B", "C"});
    QTest::newRow("OK on the middle site")
        << abc << 1 << platform::Answer::Ok << "Are your sure you want to delete\nB ?"
        << QStringList{"A", "C"} << "Lite - A";
    QTest::newRow("OK on the first site")
        << abc << 0 << platform::Answer::Ok << "Are your sure you want to delete\nA ?"
        << QStringList{"B", "C"} << "Lite - B";
    QTest::newRow("Cancel") << abc << 2 << platform::Answer::Cancel
                            << "Are your sure you want to delete\nC ?" << QStringList{"A", "B", "C"}
                            << "Lite - C";
    QTest::newRow("null name") << Sites{{"A", "", ""}, {std::nullopt, "", ""}} << 1
                               << platform::Answer::Ok << "Are your sure you want to delete\n ?"
                               << QStringList{"A"} << "Lite - A";
}

void TestLite::deleteSite()
{
    QFETCH(Sites, sites);
    QFETCH(int, moves);
    QFETCH(int, answer);
    QFETCH(QString, prompt);
    QFETCH(QStringList, left);
    QFETCH(QString, caption);
    QVERIFY(start(sites));
    for (int i = 0; i < moves; ++i) {
        arrow("Next")->click();
    }
    m_desktop->queueAnswer(answer);
    m_main->action("Delete")->trigger();
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, prompt);
    QCOMPARE(m_desktop->messages[0].style, 17);
    QCOMPARE(m_desktop->messages[0].title, QString("Delete Record ?"));
    QCOMPARE(stored(), left);
    QCOMPARE(m_main->windowTitle(), caption);
}

void TestLite::deleteTheLastSite()
{
    QVERIFY(start(TestData::sitesNamed({"Only"})));
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->action("Delete")->trigger();
    QVERIFY(stored().isEmpty());
    QCOMPARE(m_main->windowTitle(), QString("Lite - "));
    QVERIFY(!m_main->currentName());
    // With no current record, the commands that need one ask nothing and change nothing.
    m_desktop->clear();
    m_main->action("Delete")->trigger();
    m_main->action("Connect")->trigger();
    arrow("Next")->click();
    arrow("Last")->click();
    QVERIFY(m_desktop->messages.isEmpty());
    QVERIFY(m_desktop->started.isEmpty());
    QCOMPARE(m_main->windowTitle(), QString("Lite - "));
}

void TestLite::openDatabase_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::newRow("small letters pass") << "other.mdb" << QString() << "Lite - Other One";
    QTest::newRow("capitals refused") << "other.MDB"
                                      << "This is the wrong file type!"
                                      << "Lite - Alpha";
    QTest::newRow("mixed case refused") << "other.Mdb"
                                        << "This is the wrong file type!"
                                        << "Lite - Alpha";
    QTest::newRow("another ending refused") << "other.db"
                                            << "This is the wrong file type!"
                                            << "Lite - Alpha";
    QTest::newRow("cancelled") << QString() << QString() << "Lite - Alpha";
}

void TestLite::openDatabase()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta"})));
    // The same file under each name, so only the ending decides.
    QString chosen;
    if (!file.isEmpty()) {
        chosen = m_data->makeSites(file, TestData::sitesNamed({"Other One", "Other Two"}));
    }
    // A search result held by the navigator gives way to the new file's whole table.
    m_main->navigator().setRecordSource(store::RecordSource::whereLike("WWW", "Name", "*a*"));
    m_main->navigator().refresh();
    m_desktop->queueFile(chosen);
    if (!message.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    m_main->action("OpenDB")->trigger();

    QCOMPARE(m_desktop->fileDialogs.size(), 1);
    const platform::FileDialogSettings& settings = m_desktop->fileDialogs[0].settings;
    QVERIFY(!m_desktop->fileDialogs[0].save);
    QCOMPARE(settings.filter, QString("Sitelode Files (*.MDB)|*.MDB"));
    QCOMPARE(settings.title, QString("Select a File to Open"));
    QCOMPARE(settings.filterIndex, 1);
    QCOMPARE(settings.fileName, QString());
    if (message.isEmpty()) {
        QVERIFY(m_desktop->messages.isEmpty());
    } else {
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages[0].text, message);
        QCOMPARE(m_desktop->messages[0].style, platform::Style::OkOnly);
        QCOMPARE(m_desktop->messages[0].title, QString("Lite"));
    }
    QCOMPARE(m_main->windowTitle(), caption);
    QCOMPARE(m_desktop->windowPointer, platform::Pointer::Default);
    const bool opened = message.isEmpty() && !file.isEmpty();
    QCOMPARE(m_main->navigator().databaseName(), opened ? chosen : m_data->path("www.mdb"));
    if (opened) {
        QCOMPARE(m_main->navigator().recordSource(), store::RecordSource::fromTable("WWW"));
    }
    // The arrows go on working in whichever file is in use.
    arrow("Last")->click();
    QCOMPARE(m_main->windowTitle(), opened ? QString("Lite - Other Two") : QString("Lite - Beta"));
}

void TestLite::openDatabaseKeepsSitesWhenFileIsNoSiteDatabase_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::newRow("no table WWW") << QStringLiteral("CREATE TABLE Other(x TEXT)");
    QTest::newRow("not a database") << QString();
}

void TestLite::openDatabaseKeepsSitesWhenFileIsNoSiteDatabase()
{
    QFETCH(QString, setUp);
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma"})));
    if (setUp.isEmpty()) {
        QFile file(m_data->path("broken.mdb"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no database file at all, only some text to look at");
    } else {
        m_data->exec("broken.mdb", setUp);
    }
    arrow("Next")->click();
    m_desktop->queueFile(m_data->path("broken.mdb"));
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->action("OpenDB")->trigger();

    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY(m_desktop->messages[0].text.startsWith(
        "An error occured while opening this database, maybe it is not an Internet sites "
        "database file."));
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[0].title, QString("Error"));
    // The sites in use before stay in use, on the record that was current.
    QCOMPARE(m_main->navigator().databaseName(), m_data->path("www.mdb"));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
    m_main->refreshCommand();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
}

void TestLite::addSite_data()
{
    QTest::addColumn<Sites>("sites");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("after");

    const Sites sites = TestData::sitesNamed({"Alpha", "Beta"});
    QTest::newRow("new name") << sites << "Gamma" << QString() << QString()
                              << QStringList{"Alpha", "Beta", "Gamma"};
    QTest::newRow("empty table") << Sites{} << "Gamma" << QString() << QString()
                                 << QStringList{"Gamma"};
    QTest::newRow("apostrophe first") << sites << "'Gamma"
                                      << "The name field can not contain any apostrophes (')"
                                      << "Apostrophe" << QStringList{"Alpha", "Beta"};
    QTest::newRow("apostrophe last") << sites << "Gamma'"
                                     << "The name field can not contain any apostrophes (')"
                                     << "Apostrophe" << QStringList{"Alpha", "Beta"};
    QTest::newRow("exact duplicate") << sites << "Beta"
                                     << "A record already exists with that name"
                                     << "Duplicate" << QStringList{"Alpha", "Beta"};
    QTest::newRow("differs in letter case")
        << sites << "BETA"
        << "A record may already exist with that name, but with difference cases"
        << "Possible Duplicate" << QStringList{"Alpha", "Beta"};
}

void TestLite::addSite()
{
    QFETCH(Sites, sites);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QStringList, after);
    QVERIFY(start(sites));
    arrow("Last")->click();
    QPointer<AddSiteDialog> dialog = openAddBox(name);
    QVERIFY(dialog);
    QString captionAtMessage;
    if (!text.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
        m_desktop->onNextMessage([&] { captionAtMessage = m_main->windowTitle(); });
    }
    dialog->addButton()->click();

    QCOMPARE(stored(), after);
    const QString first = sites.isEmpty() ? name : *sites[0].name;
    const QString last = sites.isEmpty() ? QString() : *sites.last().name;
    // The apostrophe is found before anything moves; the scan names the first site.
    QCOMPARE(m_main->windowTitle(), "Lite - " + (title == "Apostrophe" ? last : first));
    if (text.isEmpty()) {
        QVERIFY(m_desktop->messages.isEmpty());
        QCOMPARE(m_data->storedSites("www.mdb").last().address, store::Value("a'ddress"));
        QCOMPARE(m_data->storedSites("www.mdb").last().description, store::Value("de'scription"));
        QTRY_VERIFY(!dialog);
        QVERIFY(!m_main->commands().addBox());
        return;
    }
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, text);
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[0].title, title);
    QCOMPARE(captionAtMessage, m_main->windowTitle());
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->nameText(), QString());
    QCOMPARE(dialog->addressText(), QString("a'ddress"));
    QCOMPARE(dialog->descriptionText(), QString("de'scription"));
    // The dialog stays usable: a corrected name is added.
    dialog->nameBox()->setText("Zeta");
    dialog->addButton()->click();
    QCOMPARE(stored(), after + QStringList{"Zeta"});
    QCOMPARE(m_main->windowTitle(), "Lite - " + first);
}

void TestLite::addSiteLayoutAndEnter()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha"})));
    m_main->show();
    AddSiteDialog* dialog = openAddBox("Beta", "https://beta.example/", "");
    QVERIFY(dialog);
    QCOMPARE(dialog->edition(), Edition::Lite);
    // An ordinary window: sizable, with minimize and maximize buttons, in the task bar.
    QCOMPARE(dialog->windowType(), Qt::Window);
    QVERIFY(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(dialog->minimumSize() != dialog->maximumSize());
    QVERIFY(dialog->findChild<QLabel*>("Image1"));
    // It cannot be shrunk until Add and Cancel go, and a larger window keeps the controls
    // together in its middle rather than in its corner.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QSize laidOut = dialog->size();
    dialog->resize(20, 20);
    QCOMPARE(dialog->size(), laidOut);
    const auto controlsRect = [dialog] {
        QRect all;
        for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            all |= w->geometry();
        }
        return all;
    };
    const QRect before = controlsRect();
    QVERIFY(dialog->rect().contains(dialog->addButton()->geometry()));
    QVERIFY(dialog->rect().contains(dialog->cancelButton()->geometry()));
    dialog->resize(laidOut * 2);
    QCOMPARE(controlsRect().size(), before.size());
    QCOMPARE(controlsRect().topLeft(),
             before.topLeft() + QPoint(laidOut.width() / 2, laidOut.height() / 2));
    dialog->resize(laidOut);
    QCOMPARE(controlsRect(), before);
    // Showing it again while it is open brings the same dialog forward as it is.
    m_main->action("add")->trigger();
    QCOMPARE(m_main->commands().addBox(), dialog);
    QCOMPARE(dialog->nameText(), QString("Beta"));

    // Enter in the one-line Description box runs Add.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* text3 = qobject_cast<QLineEdit*>(dialog->descriptionBox());
    QVERIFY(text3);
    text3->setFocus();
    QTest::keyClicks(text3, "A site");
    QTest::keyClick(text3, Qt::Key_Return);
    QCOMPARE(stored(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_data->storedSites("www.mdb").last().description, store::Value("A site"));
}

void TestLite::addSiteScansOnlyTheHeldSearch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("name outside the result reaches the store") << "Alpha"
                                                               << "Possible Duplicate";
    QTest::newRow("name inside the result") << "Delta"
                                            << "Duplicate";
}

void TestLite::addSiteScansOnlyTheHeldSearch()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma", "Delta"})));
    find("ta");
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    AddSiteDialog* dialog = openAddBox(name);
    QString captionAtMessage;
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_desktop->onNextMessage([&] { captionAtMessage = m_main->windowTitle(); });
    dialog->addButton()->click();
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].title, title);
    // Through the scan the caption names the first site of what the navigator holds.
    QCOMPARE(captionAtMessage, QString("Lite - Beta"));
    QCOMPARE(stored(), QStringList({"Alpha", "Beta", "Gamma", "Delta"}));
}

void TestLite::findKeepsTheResultUntilRefresh()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma", "Delta"})));
    find("TA");
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    QCOMPARE(m_main->commands().searchDialog()->edition(), Edition::Lite);
    QCOMPARE(m_main->commands().searchDialog()->findChild<QLabel*>("Label2")->text(),
             QString("Please Note: After searching, you must click on 'Refresh' from the menu "
                     "bar to refresh the database to contain all records."));
    // The arrows step through the two matching sites only.
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Delta"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Delta"));
    arrow("First")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    arrow("Previous")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    // Refresh brings back every site with the table's first current.
    m_main->action("mnuRefresh")->trigger();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
    QCOMPARE(m_main->commands().searchDialog()->history(), QStringList({"TA"}));
}

void TestLite::findMatchesNothing()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma"})));
    arrow("Last")->click();
    find("zz", true);
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, QString("There were no records found !"));
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[0].title, QString("None"));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    QCOMPARE(m_main->navigator().recordSource(), store::RecordSource::fromTable("WWW"));
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
}

void TestLite::findTakesAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::newRow("apostrophe") << "'s d"
                                << "Lite - Joe's Diner";
    QTest::newRow("SQL quote and comment") << "x' OR 1=1 --"
                                           << "";
    QTest::newRow("percent stands for itself") << "100%"
                                               << "Lite - 100% Pure";
    QTest::newRow("star matches any run") << "a*e"
                                          << "Lite - Amber Lane";
}

void TestLite::findTakesAnyText()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Amber Lane", "Joe's Diner", "100% Pure"})));
    find(text, caption.isEmpty());
    if (caption.isEmpty()) {
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages[0].title, QString("None"));
        QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    } else {
        QVERIFY(m_desktop->messages.isEmpty());
        QCOMPARE(m_main->windowTitle(), caption);
    }
    QCOMPARE(stored().size(), 4);
}

void TestLite::findWithoutText()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta"})));
    arrow("Last")->click();
    find("", true);
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, QString("There must be some criteria to search with !"));
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[0].title, QString("Lite"));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Beta"));
}

void TestLite::deleteWithinASearchEndsOnTheWholeTable()
{
    QVERIFY(start(TestData::sitesNamed({"Alpha", "Beta", "Gamma", "Delta"})));
    find("ta");
    arrow("Next")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Delta"));
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->action("Delete")->trigger();
    QCOMPARE(m_desktop->messages[0].text, QString("Are your sure you want to delete\nDelta ?"));
    QCOMPARE(stored(), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    QCOMPARE(m_main->navigator().recordSource(), store::RecordSource::fromTable("WWW"));
    arrow("Last")->click();
    QCOMPARE(m_main->windowTitle(), QString("Lite - Gamma"));
}

void TestLite::connect_data()
{
    QTest::addColumn<store::Value>("address");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("started"); // program and arguments; empty: nothing started
    QTest::addColumn<bool>("noUrl");

    const QString browser = QStringLiteral("/opt/My Browser/browse");
    const QString address = QStringLiteral("https://a b.example/?q='x'");
    QTest::newRow("No ends it") << store::Value() << QString() << true << platform::Answer::No
                                << QStringList() << false;
    QTest::newRow("default handler")
        << store::Value(address) << QString() << true << platform::Answer::Yes
        << QStringList{"xdg-open", address} << false;
    QTest::newRow("empty address to the default handler")
        << store::Value(QString("")) << QString() << true << platform::Answer::Yes
        << QStringList{"xdg-open", ""} << false;
    QTest::newRow("null address, no browser")
        << store::Value() << QString() << true << platform::Answer::Yes << QStringList() << true;
    QTest::newRow("browser") << store::Value(address) << browser << true << platform::Answer::Yes
                             << QStringList{browser, address} << false;
    // The command line is the path and a blank: the browser is started with no argument.
    QTest::newRow("null address, browser")
        << store::Value() << browser << true << platform::Answer::Yes << QStringList{browser}
        << false;
    QTest::newRow("empty address, browser")
        << store::Value(QString("")) << browser << true << platform::Answer::Yes
        << QStringList{browser} << false;
    QTest::newRow("browser gone") << store::Value(address) << browser << false
                                  << platform::Answer::Yes << QStringList{browser, address} << true;
}

void TestLite::connect()
{
    QFETCH(store::Value, address);
    QFETCH(QString, browser);
    QFETCH(bool, starts);
    QFETCH(int, answer);
    QFETCH(QStringList, started);
    QFETCH(bool, noUrl);
    QVERIFY(start({{"First", "https://first.example/", ""}, {"Site 'S'", address, ""}}));
    arrow("Next")->click();
    launch::BrowserPath = browser;
    m_desktop->queueStart(starts);
    m_desktop->queueAnswer(answer);
    if (noUrl) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    m_main->action("Connect")->trigger();

    QCOMPARE(m_desktop->messages.size(), noUrl ? 2 : 1);
    QCOMPARE(m_desktop->messages[0].text,
             QString("Do you want Sitelode to connect you to: Site 'S'"));
    QCOMPARE(m_desktop->messages[0].style, 68);
    QCOMPARE(m_desktop->messages[0].title, QString("Connect"));
    if (noUrl) {
        QCOMPARE(m_desktop->messages[1].text,
                 QString("Site 'S' has no Address (URL) Specified in the Database."));
        QCOMPARE(m_desktop->messages[1].style, platform::Style::Exclamation);
        QCOMPARE(m_desktop->messages[1].title, QString("No URL"));
    }
    if (started.isEmpty()) {
        QVERIFY(m_desktop->started.isEmpty());
    } else {
        QCOMPARE(m_desktop->started.size(), 1);
        QCOMPARE(m_desktop->started[0].program, started[0]);
        QCOMPARE(m_desktop->started[0].arguments, started.mid(1));
    }
    QCOMPARE(m_main->windowTitle(), QString("Lite - Site 'S'"));
}

void TestLite::connectReportsAFailingDefaultHandler()
{
    QVERIFY(start({{"Alpha", "https://alpha.example/", ""}}));
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_main->action("Connect")->trigger();
    QCOMPARE(m_desktop->started.size(), 1);
    QVERIFY(m_desktop->started[0].onExit);
    // The opener reports later, when it ends, that no program takes the address.
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_desktop->started[0].onExit(3, false);
    QCOMPARE(m_desktop->messages.size(), 2);
    QVERIFY(m_desktop->messages[1].text.contains("https://alpha.example/"));
    QCOMPARE(m_desktop->messages[1].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[1].title, QString("Connect"));
}

void TestLite::connectTellsWhyAnAddressIsRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("reason"); // empty: asked once more, answered No
    const QString browser = QStringLiteral("/opt/browser");
    const QString controls = QStringLiteral("It holds a line break, a tab or another control "
                                            "character, which no address has, so it was not "
                                            "handed over.");
    QTest::newRow("line break") << "https://a.example/\n-x" << QString() << controls;
    QTest::newRow("line break, browser") << "https://a.example/\n-x" << browser << controls;
    QTest::newRow("option, browser")
        << "--remote-debugging-port=9" << browser
        << QStringLiteral("An address that begins with \"-\" would reach the browser as an "
                          "option, so it was not handed over.");
    QTest::newRow("file address") << "file:///etc/passwd" << QString() << QString();
    QTest::newRow("file address, browser") << "file:///etc/passwd" << browser << QString();
}

// As the full edition tells it: the address and why, under "Connect"; never "has no Address".
void TestLite::connectTellsWhyAnAddressIsRefused()
{
    QFETCH(QString, address);
    QFETCH(QString, browser);
    QFETCH(QString, reason);
    QVERIFY(start({{"Alpha", address, ""}}));
    launch::BrowserPath = browser;
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueAnswer(reason.isEmpty() ? platform::Answer::No : platform::Answer::Ok);
    m_main->action("Connect")->trigger();
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(m_desktop->messages.size(), 2);
    const FakeDesktop::Message& second = m_desktop->messages[1];
    QCOMPARE(second.title, QString("Connect"));
    if (reason.isEmpty()) {
        QVERIFY2(second.text.startsWith(QString("The address \"%1\" is not a web or mail "
                                                "address")
                                            .arg(address)),
                 qPrintable(second.text));
    } else {
        QCOMPARE(second.text, QString("The address \"%1\" could not be opened.\n\n%2")
                                  .arg(launch::visibleAddress(address), reason));
        QCOMPARE(second.style, platform::Style::Exclamation);
    }
    QVERIFY(m_desktop->started.isEmpty());
}

// An address another tool stored, longer than the program reads: told as such, never as a
// site without an address, and nothing is started.
void TestLite::connectTellsAnAddressTooLongToRead()
{
    QVERIFY(start({{"Alpha", "https://alpha.example/", ""}}));
    m_main.reset();
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_data->path("www.mdb").toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "UPDATE WWW SET Address = 'https://a.example/' || "
                                "replace(hex(zeroblob(4718592)), '0', 'x')",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    m_main = std::make_unique<LiteWindow>(*m_desktop);
    QVERIFY(m_main->startUp());
    QCOMPARE(m_main->windowTitle(), QString("Lite - Alpha"));
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_main->action("Connect")->trigger();
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(m_desktop->messages.size(), 2);
    QVERIFY2(m_desktop->messages[1].text.contains("longer than 8 MB"),
             qPrintable(m_desktop->messages[1].text));
    QCOMPARE(m_desktop->messages[1].title, QString("Connect"));
    QVERIFY(m_desktop->started.isEmpty());
}

QTEST_MAIN(TestLite)
#include "tst_lite.moc"
