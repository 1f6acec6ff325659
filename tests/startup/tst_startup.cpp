#include "../passwords/PasswordFiles.h"
#include "../passwords/ScriptedPrompt.h"
#include "FakeDesktop.h"
#include "Launch.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "SiteList.h"
#include "Sqlite.h"
#include "TestData.h"

#include "SearchDialog.h"
#include "SiteCommands.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <sqlite3.h>

namespace {

// A master password window as the user meets it: a modal window that stays up, the event loop
// turning, while the password is typed; the answers come from the script.
class DialogPrompt : public ScriptedPrompt
{
public:
    using ScriptedPrompt::ScriptedPrompt;

    bool up = false;
    // Whether the start-up picture was on the screen while the window was up.
    bool splashSeen = false;
    // Whether the main window had its controls when this window came up, and when it was
    // answered.
    bool builtWhenAsked = false;
    bool builtWhenAnswered = false;

    std::optional<passwords::SecureBytes> askExisting(QWidget* parent, const QString& file,
                                                      int attempt, bool previousWrong) override
    {
        stayUp();
        return ScriptedPrompt::askExisting(parent, file, attempt, previousWrong);
    }
    std::optional<passwords::SecureBytes> askNew(QWidget* parent, const QString& file) override
    {
        stayUp();
        return ScriptedPrompt::askNew(parent, file);
    }

private:
    static bool mainWindowBuilt()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Main" && w->findChild<SiteList*>("List1")) {
                return true;
            }
        }
        return false;
    }

    void stayUp()
    {
        QDialog window;
        window.setWindowTitle(QStringLiteral("Master Password"));
        window.setModal(true);
        window.show();
        up = true;
        builtWhenAsked = mainWindowBuilt();
        QTest::qWait(100);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            splashSeen = splashSeen || (w->objectName() == "Startup" && w->isVisible());
        }
        builtWhenAnswered = mainWindowBuilt();
        up = false;
    }
};

} // namespace

// Start-up and the site list kept in step with the navigator, on real files in a temporary
// data folder that is the current directory.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsOnFirstSite();
    void nullNamedFirstRecord();
    void emptySiteTable();
    void startupFailures_data();
    void startupFailures();
    void messagesWaitForThePrompt_data();
    void messagesWaitForThePrompt();
    void siteDeletedWhileThePasswordIsAsked();
    void unlockWhileSitesAreRead_data();
    void unlockWhileSitesAreRead();
    void windowBuiltWhileThePasswordIsTyped_data();
    void windowBuiltWhileThePasswordIsTyped();
    void arrowsMoveSelectionAndCaption();
    void listClickShowsSite();
    void selectionStaysOnCurrentSite_data();
    void selectionStaysOnCurrentSite();
    void duplicateNamesSelectFirstEntry();
    void arrowOntoNameInOtherCaseShowsFirstSite();
    void suspendedSyncLeavesSelection();
    void validateRewritesEntry_data();
    void validateRewritesEntry();
    void refusedRenameKeepsEditAndList();
    void pendingNewRecordAppendsAndEndsOnLast();
    void refreshDatabaseByTab();
    void exitSavesEdits();
    void typedAddressSurvivesLeaving_data();
    void typedAddressSurvivesLeaving();

private:
    std::unique_ptr<MainWindow> start(const QVector<TestData::Site>& sites);
    SiteList* list() { return find<SiteList>("List1"); }
    QLineEdit* text1() { return find<QLineEdit>("Text1"); }
    QLineEdit* text2() { return find<QLineEdit>("Text2"); }
    store::RecordNavigator* data1() { return find<store::RecordNavigator>("Data1"); }
    void clickEntry(int row);
    template <typename T> T* find(const char* name) { return m_main->findChild<T*>(name); }
    // Every file without a vault gets the same master password, chosen without a dialog.
    std::unique_ptr<PasswordsTab> passwordList()
    {
        return std::make_unique<PasswordsTab>(
            *m_desktop, std::make_unique<ScriptedPrompt>(QStringLiteral("startup-master")), nullptr,
            passwords::Vault::Limits::minimum());
    }

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<FakeDesktop> m_desktop;
    std::unique_ptr<MainWindow> m_main;
    QString m_oldDir;
};

void TestStartup::init()
{
    m_data = std::make_unique<TestData>();
    m_desktop = std::make_unique<FakeDesktop>();
    m_oldDir = QDir::currentPath();
    QDir::setCurrent(m_data->dir());
    launch::BrowserPath.clear();
}

void TestStartup::cleanup()
{
    // Everything is put back before the check, so that a failure here is this test's alone.
    const bool unexpected = !m_desktop->unexpected.isEmpty();
    m_main.reset();
    QDir::setCurrent(m_oldDir);
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
}

std::unique_ptr<MainWindow> TestStartup::start(const QVector<TestData::Site>& sites)
{
    m_data->makeSites("www.mdb", sites);
    m_data->makeSites("pass.mdb", {});
    auto main = std::make_unique<MainWindow>(*m_desktop, passwordList());
    if (!main->startUp()) {
        return nullptr;
    }
    return main;
}

void TestStartup::startsOnFirstSite()
{
    m_main = start(TestData::sitesNamed({"Gamma", "Alpha", "Beta"}));
    QVERIFY(m_main);
    QCOMPARE(find<QLineEdit>("Text1")->text(), QString("Gamma"));
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Gamma"));
    auto* list = find<SiteList>("List1");
    QCOMPARE(list->items(), QStringList({"Gamma", "Alpha", "Beta"}));
    QCOMPARE(list->selectedIndex(), 0);
    QVERIFY(m_main->action("mnuToolbar")->isChecked());
    QCOMPARE(m_main->currentTab(), Tab::Passwords);
    QCOMPARE(m_main->appDir(), m_data->dir());
    QCOMPARE(m_desktop->windowPointer, 0);
    // Showing the window moves nothing.
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->showTab(Tab::Sites);
    // Whatever showing the tab posts is handled before the check.
    QTRY_VERIFY(list->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(find<QLineEdit>("Text1")->text(), QString("Gamma"));
    QCOMPARE(list->selectedIndex(), 0);
}

void TestStartup::clickEntry(int row)
{
    QTRY_VERIFY(list()->visualRect(list()->model()->index(row, 0)).isValid());
    const QRect r = list()->visualRect(list()->model()->index(row, 0));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
}

void TestStartup::nullNamedFirstRecord()
{
    m_main = start({{std::nullopt, "https://nameless.example/", "x"},
                    {"Named", "https://named.example/", "y"}});
    QVERIFY(m_main);
    QCOMPARE(list()->items(), QStringList({"Named"}));
    QCOMPARE(text1()->text(), QString("Named"));
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Named"));
}

void TestStartup::emptySiteTable()
{
    m_main = start({});
    QVERIFY(m_main);
    QCOMPARE(list()->count(), 0);
    QCOMPARE(text1()->text(), QString());
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark"));
    // The arrows on an empty table do nothing harmful.
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QTest::mouseClick(data1()->lastButton(), Qt::LeftButton);
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark"));
}

void TestStartup::startupFailures_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("message"); // how the message starts; the file's path if empty
    QTest::newRow("pass.mdb missing, www.mdb there")
        << "pass.mdb"
        << "The data file pass.mdb is missing from the folder ";
    QTest::newRow("www.mdb missing") << "www.mdb"
                                     << "The data file www.mdb is missing from the folder ";
    QTest::newRow("both missing")
        << "both"
        << "The data files pass.mdb and www.mdb are missing from the folder ";
    QTest::newRow("www.mdb without its table") << "notable"
                                               << "";
}

void TestStartup::startupFailures()
{
    QFETCH(QString, broken);
    QFETCH(QString, message);
    if (broken != "www.mdb" && broken != "both") {
        m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    }
    if (broken != "pass.mdb" && broken != "both") {
        m_data->makeSites("pass.mdb", {});
    }
    if (broken == "notable") {
        m_data->exec("www.mdb", "DROP TABLE WWW");
    }
    const QString file = broken == "pass.mdb" ? "pass.mdb" : "www.mdb";
    m_desktop->queueAnswer(platform::Answer::Ok);
    MainWindow main(*m_desktop, passwordList());
    QVERIFY(!main.startUp());
    QCOMPARE(m_desktop->messages.size(), 1);
    const QString text = m_desktop->messages[0].text;
    if (message.isEmpty()) {
        QVERIFY2(text.startsWith(m_data->path(file)), qPrintable(text));
    } else {
        // A missing file is named, with the way the installed program finds its data folder.
        QVERIFY2(text.startsWith(message + QDir::toNativeSeparators(m_data->dir())),
                 qPrintable(text));
        QVERIFY2(text.contains("the command drovemark or from its desktop entry \"Drovemark\""),
                 qPrintable(text));
    }
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Stop);
    QCOMPARE(m_desktop->windowPointer, 0);
    QVERIFY(!main.sites().sync().suspended());
}

void TestStartup::messagesWaitForThePrompt_data()
{
    QTest::addColumn<QString>("sites");     // "overlong", "locked" or "refused"
    QTest::addColumn<QStringList>("typed"); // empty: pass.mdb gets its first master password
    QTest::addColumn<QString>("message");   // how the one message starts
    QTest::addColumn<bool>("starts");
    const QString tooLong = "A value in this file is longer than 8 MB";
    QTest::newRow("a site value over 8 MB, a new master password")
        << "overlong" << QStringList{} << tooLong << true;
    QTest::newRow("a site value over 8 MB, the first try wrong")
        << "overlong" << QStringList{"wrong", "master"} << tooLong << true;
    QTest::newRow("www.mdb locked by another program")
        << "locked" << QStringList{} << "<www.mdb>" << false;
    QTest::newRow("www.mdb refused") << "refused" << QStringList{} << "<www.mdb>" << false;
}

// What start-up tells of the site file is asked once the master password window is gone, with
// no start-up picture over it, and the window is never left waiting behind a message; the
// program then goes on or ends.
void TestStartup::messagesWaitForThePrompt()
{
    QFETCH(QString, sites);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(bool, starts);
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Long"}));
    std::optional<store::Connection> other;
    if (sites == "overlong") {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_data->path("www.mdb").toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(
            db, "UPDATE WWW SET Description = replace(hex(zeroblob(4718592)), '0', 'x')", nullptr,
            nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    } else if (sites == "locked") {
        other = store::Connection::open(m_data->path("www.mdb"));
        other->exec("BEGIN EXCLUSIVE; UPDATE WWW SET Name = 'Held';");
    } else {
        m_data->exec("www.mdb", "DROP TABLE WWW");
    }
    if (typed.isEmpty()) {
        m_data->makeSites("pass.mdb", {});
    } else {
        passfile::make(*m_data, "pass.mdb", {{"Long", "ann", "s3cret"}}, QStringLiteral("master"));
    }
    auto prompt = std::make_unique<DialogPrompt>(QStringLiteral("startup-master"));
    DialogPrompt* window = prompt.get();
    for (const QString& answer : typed) {
        window->queue(answer);
    }
    bool askedOverPrompt = false;
    bool splashOverMessage = false;
    m_desktop->onNextMessage([&] {
        askedOverPrompt = window->up;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            splashOverMessage =
                splashOverMessage || (w->objectName() == "Startup" && w->isVisible());
        }
    });
    m_desktop->queueAnswer(platform::Answer::Ok);
    auto main = std::make_unique<MainWindow>(
        *m_desktop, std::make_unique<PasswordsTab>(*m_desktop, std::move(prompt), nullptr,
                                                   passwords::Vault::Limits::minimum()));
    QCOMPARE(main->startUp(),
             starts);
    QVERIFY(!window->calls.isEmpty());
    QVERIFY(window->allAnswered());
    QVERIFY(!window->splashSeen);
    // The program's window comes up, and the message with it.
    QTRY_COMPARE(m_desktop->messages.size(), 1);
    QVERIFY(!askedOverPrompt);
    QVERIFY(!splashOverMessage);
    const QString text = m_desktop->messages[0].text;
    if (message == "<www.mdb>") {
        QVERIFY2(text.startsWith(m_data->path("www.mdb") + "\n"), qPrintable(text));
    } else {
        QVERIFY2(text.startsWith(message), qPrintable(text));
    }
    QTest::qWait(50);
    QCOMPARE(m_desktop->messages.size(), 1);
    if (starts) {
        m_main = std::move(main);
        QCOMPARE(list()->items(), QStringList({"Long"}));
        QCOMPARE(find<QPlainTextEdit>("Text3")->toPlainText(), QString());
        QVERIFY(!m_main->passwords()->isLocked());
    }
}

namespace {

// While the master password is asked for, another program deletes a site.
class DeletingPrompt : public ScriptedPrompt
{
public:
    explicit DeletingPrompt(TestData& data)
        : ScriptedPrompt(QStringLiteral("startup-master")), m_data(data)
    {
    }
    std::optional<passwords::SecureBytes> askNew(QWidget* parent, const QString& file) override
    {
        m_data.exec("www.mdb", "DELETE FROM WWW WHERE Name = 'Alpha'");
        return ScriptedPrompt::askNew(parent, file);
    }

private:
    TestData& m_data;
};

} // namespace

// The first listed site was deleted by another program while start-up asked for the master
// password, so no site is shown. Text typed into the empty boxes has no record to go to: the
// first move tells so once and goes on, and nothing holds up the arrows or Exit.
void TestStartup::siteDeletedWhileThePasswordIsAsked()
{
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    m_data->makeSites("pass.mdb", {});
    m_main = std::make_unique<MainWindow>(
        *m_desktop,
        std::make_unique<PasswordsTab>(*m_desktop, std::make_unique<DeletingPrompt>(*m_data),
                                       nullptr, passwords::Vault::Limits::minimum()));
    QVERIFY(m_main->startUp());
    QCOMPARE(text2()->text(), QString());
    QTest::keyClicks(text2(), "typed");
    m_desktop->queueAnswer(platform::Answer::Ok);
    data1()->lastButton()->click();
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, QString("The change could not be saved.\nNo current "
                                                  "record."));
    QCOMPARE(text1()->text(), QString("Beta"));
    data1()->firstButton()->click();
    QVERIFY(m_main->close());
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_data->storedNames("www.mdb"), QStringList({"Beta"}));
}

void TestStartup::unlockWhileSitesAreRead_data()
{
    QTest::addColumn<QStringList>("typed"); // "<cancel>" cancels
    QTest::addColumn<bool>("sitesBroken");
    QTest::addColumn<QString>("failedFile"); // empty when start-up succeeds, <locked> as well
                                             // with the passwords left locked
    // The key of the first try is derived while the sites are read; the tries go on after.
    QTest::newRow("right at once") << QStringList{"master"} << false << "";
    QTest::newRow("wrong, then right") << QStringList{"wrong", "master"} << false << "";
    QTest::newRow("wrong three times") << QStringList{"a", "b", "c"} << false << "pass.mdb";
    QTest::newRow("cancelled") << QStringList{"<cancel>"} << false << "<locked>";
    QTest::newRow("wrong, then cancelled")
        << QStringList{"wrong", "<cancel>"} << false << "<locked>";
    QTest::newRow("sites broken, cancelled") << QStringList{"<cancel>"} << true << "www.mdb";
    // Both files fail: the password file is told, as it is opened first.
    QTest::newRow("sites broken, passwords wrong three times")
        << QStringList{"a", "b", "c"} << true << "pass.mdb";
    QTest::newRow("sites broken, passwords right")
        << QStringList{"wrong", "master"} << true << "www.mdb";
}

void TestStartup::unlockWhileSitesAreRead()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, sitesBroken);
    QFETCH(QString, failedFile);
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    if (sitesBroken) {
        m_data->exec("www.mdb", "DROP TABLE WWW");
    }
    passfile::make(*m_data, "pass.mdb", {{"Alpha", "ann", "s3cret"}}, QStringLiteral("master"));
    auto prompt = std::make_unique<ScriptedPrompt>();
    ScriptedPrompt* script = prompt.get();
    for (const QString& answer : typed) {
        script->queue(answer == "<cancel>" ? std::nullopt : std::optional<QString>(answer));
    }
    auto main = std::make_unique<MainWindow>(
        *m_desktop, std::make_unique<PasswordsTab>(*m_desktop, std::move(prompt), nullptr,
                                                   passwords::Vault::Limits::minimum()));
    const bool locked = failedFile == "<locked>";
    if (locked) {
        failedFile.clear();
    }
    if (!failedFile.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    QCOMPARE(main->startUp(),
             failedFile.isEmpty());
    QVERIFY(!main->sites().sync().suspended());
    QVERIFY(script->allAnswered());
    QCOMPARE(script->calls.size(), typed.size());
    for (int i = 0; i < script->calls.size(); ++i) {
        QCOMPARE(script->calls[i].attempt, i + 1);
        QCOMPARE(script->calls[i].previousWrong, i > 0);
    }
    if (failedFile.isEmpty()) {
        QVERIFY(m_desktop->messages.isEmpty());
        m_main = std::move(main);
        QCOMPARE(list()->items(), QStringList({"Alpha", "Beta"}));
        QCOMPARE(m_main->passwords()->isLocked(), locked);
        if (!locked) {
            QCOMPARE(m_main->passwords()->navigator().recordset().value("password"),
                     store::Value("s3cret"));
        }
    } else {
        QCOMPARE(m_desktop->messages.size(), 1);
        QVERIFY2(m_desktop->messages[0].text.startsWith(m_data->path(failedFile) + "\n"),
                 qPrintable(m_desktop->messages[0].text));
    }
}

void TestStartup::windowBuiltWhileThePasswordIsTyped_data()
{
    QTest::addColumn<bool>("vault");
    QTest::addColumn<QString>("typed");   // empty for Cancel
    QTest::addColumn<bool>("askedFirst"); // the password window came before the main window
    QTest::newRow("unlocked") << true << "master" << true;
    QTest::newRow("cancelled") << true << "" << true;
    // A file without a master password is opened, and one chosen, with the window built.
    QTest::newRow("new master password") << false << "startup-master" << false;
}

// The program's own start: the master password window comes first, and the main window is
// built while it waits for the typing, then shown complete, on the first site, as ever.
void TestStartup::windowBuiltWhileThePasswordIsTyped()
{
    QFETCH(bool, vault);
    QFETCH(QString, typed);
    QFETCH(bool, askedFirst);
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    if (vault) {
        passfile::make(*m_data, "pass.mdb", {{"Alpha", "ann", "s3cret"}}, QStringLiteral("master"));
    } else {
        m_data->makeSites("pass.mdb", {});
    }
    auto prompt = std::make_unique<DialogPrompt>();
    DialogPrompt* window = prompt.get();
    window->queue(typed.isEmpty() ? std::nullopt : std::optional<QString>(typed));
    m_main = std::make_unique<MainWindow>(
        *m_desktop,
        std::make_unique<PasswordsTab>(*m_desktop, std::move(prompt), nullptr,
                                       passwords::Vault::Limits::minimum()),
        MainWindow::Build::WhileAsking);
    m_main->setObjectName("Main");
    QVERIFY(!list());
    QVERIFY(m_main->startUp());
    QVERIFY(window->allAnswered());
    QCOMPARE(window->builtWhenAsked, !askedFirst);
    QVERIFY(window->builtWhenAnswered);
    QCOMPARE(list()->items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(list()->selectedIndex(), 0);
    QCOMPARE(text1()->text(), QString("Alpha"));
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Alpha"));
    QCOMPARE(m_main->currentTab(), Tab::Passwords);
    QVERIFY(m_main->action("mnuToolbar")->isChecked());
    QCOMPARE(m_main->passwords()->isLocked(), typed.isEmpty());
    if (vault && !typed.isEmpty()) {
        QCOMPARE(m_main->passwords()->navigator().recordset().value("password"),
                 store::Value("s3cret"));
    }
    QVERIFY(m_desktop->messages.isEmpty());
}

void TestStartup::arrowsMoveSelectionAndCaption()
{
    m_main = start(TestData::sitesNamed({"Gamma", "Alpha", "Beta"}));
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(list()->selectedIndex(), 1);
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Alpha"));
    QTest::mouseClick(data1()->lastButton(), Qt::LeftButton);
    QCOMPARE(list()->selectedIndex(), 2);
    QCOMPARE(text1()->text(), QString("Beta"));
    QTest::mouseClick(data1()->previousButton(), Qt::LeftButton);
    QCOMPARE(list()->selectedIndex(), 1);
}

void TestStartup::listClickShowsSite()
{
    m_main = start(TestData::sitesNamed({"Gamma", "Bob's", "Beta"}));
    m_main->showTab(Tab::Sites);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    clickEntry(1);
    QCOMPARE(text1()->text(), QString("Bob's"));
    QCOMPARE(text2()->text(), QString("https://bob's.example.org/"));
    QCOMPARE(list()->selectedIndex(), 1);
}

void TestStartup::selectionStaysOnCurrentSite_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("click on the empty part") << "empty";
    QTest::newRow("right click on the empty part") << "empty right";
    QTest::newRow("control click on the selected entry") << "control click";
    QTest::newRow("control space on the selected entry") << "control space";
    QTest::newRow("drag from the selected entry to the empty part") << "drag";
}

void TestStartup::selectionStaysOnCurrentSite()
{
    QFETCH(QString, gesture);
    m_main = start(TestData::sitesNamed({"Alpha", "Beta", "Gamma"}));
    m_main->showTab(Tab::Sites);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    clickEntry(1);
    QCOMPARE(list()->selectedIndex(), 1);
    QWidget* viewport = list()->viewport();
    const QPoint entry = list()->visualRect(list()->model()->index(1, 0)).center();
    const QPoint empty(viewport->width() / 2, viewport->height() - 3);
    QVERIFY(!list()->indexAt(empty).isValid());
    if (gesture == "empty") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, empty);
    } else if (gesture == "empty right") {
        QTest::mouseClick(viewport, Qt::RightButton, {}, empty);
    } else if (gesture == "control click") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, entry);
    } else if (gesture == "control space") {
        list()->setFocus();
        QTest::keyClick(list(), Qt::Key_Space, Qt::ControlModifier);
    } else {
        QTest::mousePress(viewport, Qt::LeftButton, {}, entry);
        QTest::mouseMove(viewport, empty);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, empty);
    }
    QCOMPARE(text1()->text(), QString("Beta"));
    QCOMPARE(list()->selectedIndex(), 1);
}

void TestStartup::duplicateNamesSelectFirstEntry()
{
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    list()->append("Beta"); // a second entry of the same name
    list()->select(2);
    QCOMPARE(text1()->text(), QString("Beta"));
    QCOMPARE(list()->selectedIndex(), 1);
}

void TestStartup::arrowOntoNameInOtherCaseShowsFirstSite()
{
    // The file's name index tells ASCII letter case only, so a file may hold one name in two
    // cases outside ASCII. The list follows the arrow to the name's own entry, and that
    // selection finds the first site of the name in any letter case, which is then shown.
    m_main = start(TestData::sitesNamed({"Café", "Beta", "CAFÉ"}));
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(text1()->text(), QString("Beta"));
    QCOMPARE(list()->selectedIndex(), 1);
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(text1()->text(), QString("Café"));
    QCOMPARE(text2()->text(), TestData::sitesNamed({"Café"})[0].address.value_or(QString()));
    QCOMPARE(m_main->windowTitle(), QString("Tanselby Drovemark - Café"));
    QCOMPARE(list()->selectedIndex(), 0);
    QCOMPARE(data1()->recordset().position(), 0);
}

void TestStartup::suspendedSyncLeavesSelection()
{
    m_main = start(TestData::sitesNamed({"Alpha", "Beta", "Gamma"}));
    SuspendSyncGuard hold(m_main->sites().sync());
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(text1()->text(), QString("Beta"));
    QCOMPARE(list()->selectedIndex(), 0);
    hold.release();
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(list()->selectedIndex(), 2);
}

void TestStartup::validateRewritesEntry_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listAfter");
    QTest::addColumn<QStringList>("storedAfter");
    QTest::newRow("rename") << "Text1"
                            << "2" << QStringList{"Alpha2", "Beta"}
                            << QStringList{"Alpha2", "Beta"};
    QTest::newRow("address only") << "Text2"
                                  << "x" << QStringList{"Alpha", "Beta"}
                                  << QStringList{"Alpha", "Beta"};
}

void TestStartup::validateRewritesEntry()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, listAfter);
    QFETCH(QStringList, storedAfter);
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    auto* edit = find<QLineEdit>(qPrintable(box));
    edit->setCursorPosition(edit->text().size());
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(list()->items(), listAfter);
    QCOMPARE(m_data->storedNames("www.mdb"), storedAfter);
    QCOMPARE(list()->selectedIndex(), 1);
    if (box == "Text2") {
        QCOMPARE(m_data->storedSites("www.mdb")[0].address,
                 store::Value("https://alpha.example.org/x"));
    }
}

void TestStartup::refusedRenameKeepsEditAndList()
{
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    text1()->selectAll();
    QTest::keyClicks(text1(), "BETA");
    m_desktop->queueAnswer(platform::Answer::Ok);
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY(m_desktop->messages[0].text.contains("could not be saved"));
    QCOMPARE(list()->items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_data->storedNames("www.mdb"), QStringList({"Alpha", "Beta"}));
    QCOMPARE(text1()->text(), QString("BETA"));
    QCOMPARE(data1()->recordset().value("Name"), store::Value("Alpha"));
    // A click on another name is refused the same way, and the selection stays with the record
    // that is still shown.
    m_main->showTab(Tab::Sites);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_desktop->queueAnswer(platform::Answer::Ok);
    clickEntry(1);
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(text1()->text(), QString("BETA"));
    QCOMPARE(list()->selectedIndex(), 0);
    // Corrected, it is saved on the next move.
    text1()->selectAll();
    QTest::keyClicks(text1(), "Alpine");
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    QCOMPARE(m_data->storedNames("www.mdb"), QStringList({"Alpine", "Beta"}));
    QCOMPARE(list()->items(), QStringList({"Alpine", "Beta"}));
}

void TestStartup::pendingNewRecordAppendsAndEndsOnLast()
{
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    data1()->recordset().addNew(); // as after a new site the store refused
    QTest::keyClicks(text1(), "Gamma");
    QTest::mouseClick(data1()->previousButton(), Qt::LeftButton);
    QCOMPARE(m_data->storedNames("www.mdb"), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(list()->items(), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(text1()->text(), QString("Gamma"));
    QCOMPARE(list()->selectedIndex(), 2);
}

void TestStartup::refreshDatabaseByTab()
{
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    m_main->showTab(Tab::Passwords);
    m_main->refreshDatabase();
    QCOMPARE(text1()->text(), QString("Beta"));
    QCOMPARE(list()->selectedIndex(), 1);
    m_main->showTab(Tab::Sites);
    m_main->refreshDatabase();
    QCOMPARE(text1()->text(), QString("Alpha"));
    QCOMPARE(list()->selectedIndex(), 0);
    QCOMPARE(list()->count(), 2);
}

void TestStartup::exitSavesEdits()
{
    m_main = start(TestData::sitesNamed({"Alpha"}));
    m_main->show();
    text2()->setCursorPosition(text2()->text().size());
    QTest::keyClicks(text2(), "typed");
    QVERIFY(m_main->close());
    QCOMPARE(m_data->storedSites("www.mdb")[0].address,
             store::Value("https://alpha.example.org/typed"));
}

void TestStartup::typedAddressSurvivesLeaving_data()
{
    QTest::addColumn<QString>("how");
    for (const char* how : {"next arrow", "list click", "refresh", "find", "open database",
                            "exit by the menu", "close box"}) {
        QTest::newRow(how) << QString(how);
    }
}

// Whatever way the user leaves the record, what was typed in a bound box is stored.
void TestStartup::typedAddressSurvivesLeaving()
{
    QFETCH(QString, how);
    m_main = start(TestData::sitesNamed({"Alpha", "Beta"}));
    m_data->makeSites("other.mdb", TestData::sitesNamed({"Other"}));
    m_main->showTab(Tab::Sites);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    text2()->setCursorPosition(text2()->text().size());
    QTest::keyClicks(text2(), "typed");
    if (how == "next arrow") {
        QTest::mouseClick(data1()->nextButton(), Qt::LeftButton);
    } else if (how == "list click") {
        clickEntry(1);
    } else if (how == "refresh") {
        m_main->action("mnuRefresher")->trigger();
    } else if (how == "find") {
        m_main->action("search")->trigger();
        SearchDialog* dialog = m_main->siteCommands().searchDialog();
        QVERIFY(dialog);
        dialog->setSearchText("Beta");
        dialog->findButton()->click();
        QCOMPARE(text1()->text(), QString("Beta"));
    } else if (how == "open database") {
        m_desktop->queueAnswer(platform::Answer::Yes);
        m_desktop->queueFile(m_data->path("other.mdb"));
        m_main->action("OpenDB")->trigger();
        QCOMPARE(text1()->text(), QString("Other"));
    } else if (how == "exit by the menu") {
        m_main->action("Exit")->trigger();
    } else {
        QVERIFY(m_main->close());
    }
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(m_data->storedSites("www.mdb")[0].address,
             store::Value("https://alpha.example.org/typed"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
