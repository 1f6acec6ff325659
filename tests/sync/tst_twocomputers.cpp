#include "../passwords/ScriptedPrompt.h"
#include "AddPasswordDialog.h"
#include "AddSiteDialog.h"
#include "FakeDesktop.h"
#include "LiteCommands.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "Recordset.h"
#include "Schema.h"
#include "SiteCommands.h"
#include "SiteList.h"
#include "SiteTexts.h"
#include "Sqlite.h"
#include "SyncedFolders.h"
#include "Vault.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

// Two computers whose data folders a real Syncthing keeps the same, each running the program
// (both in this process, each with a desktop of its own). Every row is one scenario: a function
// that works both windows while the files travel between them, and checks what both show at
// the end. A new scenario is a function in the scenario table and a row naming it.
class TestTwoComputers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void twoComputers_data();
    void twoComputers();
    void burstArrivesWhole();

private:
    std::unique_ptr<QTemporaryDir> m_dataHome;
    std::unique_ptr<SyncedFolders> m_sync;
};

namespace {

const QString Master = QStringLiteral("a long master password for two computers 7");

// One computer: its data folder and the program running on it.
class Computer
{
public:
    enum Edition { Full, Lite };

    Computer(QString folder, Edition edition) : folder(std::move(folder)), edition(edition) {}

    // Starts the program on the folder, as a user does in it.
    bool start()
    {
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder);
        bool started = false;
        if (edition == Full) {
            auto scripted = std::make_unique<ScriptedPrompt>(Master);
            prompt = scripted.get();
            full = std::make_unique<MainWindow>(
                desktop, std::make_unique<PasswordsTab>(desktop, std::move(scripted), nullptr,
                                                        passwords::Vault::Limits::minimum()));
            started = full->startUp();
            full->showTab(Tab::Sites);
        } else {
            lite = std::make_unique<LiteWindow>(desktop);
            started = lite->startUp();
        }
        QDir::setCurrent(before);
        return started;
    }

    QMainWindow& window() { return full ? static_cast<QMainWindow&>(*full) : *lite; }
    store::RecordNavigator& sites() { return full ? full->sites().navigator() : lite->navigator(); }

    // The sites the program shows: the full edition's name list, or what the file Lite has open
    // holds (it shows one site at a time).
    QStringList shownSites()
    {
        if (full) {
            QStringList names;
            for (int i = 0; i < full->sites().list().count(); ++i) {
                names << full->sites().list().item(i);
            }
            return names;
        }
        store::Recordset all(lite->navigator().database(),
                             store::RecordSource::fromTable(store::schema::SiteTable));
        return all.collectToEnd(0);
    }

    // Add Site, the name typed, Add clicked.
    void addSite(const QString& name)
    {
        QAction* add = window().findChild<QAction*>(QStringLiteral("add"));
        if (full) {
            full->showTab(Tab::Sites);
        }
        add->trigger();
        AddSiteDialog* dialog = full ? full->siteCommands().addBox() : lite->commands().addBox();
        QVERIFY(dialog);
        dialog->nameBox()->setText(name);
        dialog->addressBox()->setText(QStringLiteral("https://%1.example.org/").arg(name));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    }

    // Add Password on the Passwords tab, the three boxes typed, Add clicked.
    void addLogin(const QString& site, const QString& user, const QString& password)
    {
        full->showTab(Tab::Passwords);
        full->findChild<QAction*>(QStringLiteral("add"))->trigger();
        auto* dialog = full->findChild<passwords::AddPasswordDialog*>();
        QVERIFY(dialog);
        dialog->siteBox()->setText(site);
        dialog->userBox()->setText(user);
        dialog->passwordBox()->setText(password);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    }

    void refresh()
    {
        window().findChild<QAction*>(full ? "mnuRefresher" : "mnuRefresh")->trigger();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const FakeDesktop::Message& m : desktop.messages) {
            texts << m.text;
        }
        return texts;
    }

    QString folder;
    Edition edition;
    FakeDesktop desktop;
    ScriptedPrompt* prompt = nullptr;
    std::unique_ptr<MainWindow> full;
    std::unique_ptr<LiteWindow> lite;
};

// A site file as the program makes one, with these sites, and an empty password file.
void makeFiles(const QString& folder, const QStringList& sites)
{
    const QString www = QDir(folder).filePath(QStringLiteral("www.mdb"));
    store::schema::createDatabase(www);
    store::Connection db = store::Connection::open(www);
    for (const QString& name : sites) {
        store::Statement st =
            db.prepare(QStringLiteral("INSERT INTO WWW(Name, Address) VALUES(?1, ?2)"));
        st.bind(1, store::Value(name))
            .bind(2, store::Value(QStringLiteral("https://%1.example.org/").arg(name)));
        (void)st.step();
    }
    store::schema::createDatabase(QDir(folder).filePath(QStringLiteral("pass.mdb")));
}

QStringList storedSites(const QString& folder)
{
    store::Connection db = store::Connection::open(QDir(folder).filePath("www.mdb"));
    store::Statement st = db.prepare(QStringLiteral("SELECT Name FROM WWW ORDER BY Name"));
    QStringList names;
    while (st.step()) {
        names << st.text(0).value_or(QString());
    }
    return names;
}

QString storedAddress(const QString& folder, const QString& site)
{
    store::Connection db = store::Connection::open(QDir(folder).filePath("www.mdb"));
    store::Statement st = db.prepare(QStringLiteral("SELECT Address FROM WWW WHERE Name = ?1"));
    st.bind(1, store::Value(site));
    return st.step() ? st.text(0).value_or(QString()) : QString();
}

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

// What a scenario works with: the two computers, started on the files the row made, and the
// sync between them.
struct Run
{
    SyncedFolders& sync;
    Computer& a;
    Computer& b;
};

// B adds a site while A's program is open; then A adds one. Both programs follow the file the
// other's change arrived in, and nothing is refused as read-only.
void addedOnEachSide(Run& run)
{
    run.b.addSite(QStringLiteral("FromB"));
    QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
    // A follows by itself, once its folder has settled.
    QTRY_COMPARE_WITH_TIMEOUT(sorted(run.a.shownSites()), QStringList({"Alpha", "Beta", "FromB"}),
                              5000);
    if (run.a.full) {
        QCOMPARE(run.a.full->findChild<QLabel*>(QStringLiteral("Label5"))->text(),
                 QStringLiteral("Updated from another copy of the file."));
    }
    run.a.addSite(QStringLiteral("FromA"));
    QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
    run.b.refresh();
    const QStringList all{"Alpha", "Beta", "FromA", "FromB"};
    QCOMPARE(sorted(run.b.shownSites()), all);
    QCOMPARE(sorted(run.a.shownSites()), all);
    QCOMPARE(storedSites(run.a.folder), all);
    QCOMPARE(storedSites(run.b.folder), all);
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList());
}

// A has typed into Alpha's address box, not saved yet, when B's file arrives (B changed
// Beta, or Alpha itself). The edit is saved into the new file as A moves on, or refused as
// changed elsewhere with the edit kept; never written into the old file, never lost.
void pendingEdit(Run& run, const QString& changedByB)
{
    QLineEdit* address = run.a.full->findChild<QLineEdit*>(QStringLiteral("Text2"));
    QCOMPARE(run.a.full->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(),
             QStringLiteral("Alpha"));
    address->selectAll();
    QTest::keyClicks(address, QStringLiteral("https://typed.example.org/"));

    store::RecordNavigator& bSites = run.b.sites();
    QVERIFY(bSites.recordset().findFirst(store::schema::SiteName, changedByB));
    QLineEdit* bAddress = run.b.full->findChild<QLineEdit*>(QStringLiteral("Text2"));
    bAddress->selectAll();
    QTest::keyClicks(bAddress, QStringLiteral("https://fromb.example.org/"));
    QVERIFY(bSites.saveEdits());
    QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
    QTRY_VERIFY_WITH_TIMEOUT(run.a.full->findChild<QLabel*>(QStringLiteral("Label5"))->text() ==
                                 QStringLiteral("Updated from another copy of the file."),
                             5000);
    QCOMPARE(address->text(), QStringLiteral("https://typed.example.org/"));

    const bool same = changedByB == QStringLiteral("Alpha");
    if (same) {
        run.a.desktop.queueAnswer(platform::Answer::Ok);
    }
    run.a.sites().nextButton()->click();
    if (same) {
        QCOMPARE(run.a.messages(), QStringList{QStringLiteral(
                                       "This site was changed elsewhere since it was shown; it "
                                       "was not saved.")});
        QCOMPARE(address->text(), QStringLiteral("https://typed.example.org/"));
        QCOMPARE(storedAddress(run.a.folder, "Alpha"),
                 QStringLiteral("https://fromb.example.org/"));
    } else {
        QCOMPARE(run.a.messages(), QStringList());
        QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
        for (const QString& folder : {run.a.folder, run.b.folder}) {
            QCOMPARE(storedAddress(folder, "Alpha"), QStringLiteral("https://typed.example.org/"));
            QCOMPARE(storedAddress(folder, "Beta"), QStringLiteral("https://fromb.example.org/"));
        }
    }
    QCOMPARE(run.b.messages(), QStringList());
}

void pendingEditOfAnotherSite(Run& run)
{
    pendingEdit(run, QStringLiteral("Beta"));
}
void pendingEditOfTheSameSite(Run& run)
{
    pendingEdit(run, QStringLiteral("Alpha"));
}

// B adds a log-in; A's Passwords tab follows by itself, under the key it holds: nothing asked.
void loginAddedOnB(Run& run)
{
    const qsizetype askedOfA = run.a.prompt->calls.size();
    run.b.addLogin(QStringLiteral("mail.example.org"), QStringLiteral("bob"),
                   QStringLiteral("pw-from-b"));
    QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
    store::RecordNavigator& logins = run.a.full->passwords()->navigator();
    QTRY_VERIFY_WITH_TIMEOUT(logins.hasRecordset() && logins.recordset().recordCount() == 1, 5000);
    QCOMPARE(run.a.prompt->calls.size(), askedOfA);
    QVERIFY(!run.a.full->passwords()->isLocked());
    run.a.full->showTab(Tab::Passwords);
    QCOMPARE(run.a.full->findChild<QLineEdit*>(QStringLiteral("Text5"))->text(),
             QStringLiteral("mail.example.org"));
    QCOMPARE(run.a.full->findChild<QLineEdit*>(QStringLiteral("Text7"))->text(),
             QStringLiteral("pw-from-b"));
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList());
}

// The log-ins the Passwords tab shows, in its order: site, user and password as its boxes
// hold them (the password opened under the key the window holds).
QStringList shownLogins(Computer& computer)
{
    computer.full->showTab(Tab::Passwords);
    store::RecordNavigator& logins = computer.full->passwords()->navigator();
    QStringList shown;
    if (!logins.hasRecordset() || logins.recordset().recordCount() == 0) {
        return shown;
    }
    logins.firstButton()->click();
    const auto box = [&](const char* name) {
        return computer.full->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    };
    for (qint64 i = 0; i < logins.recordset().recordCount(); ++i) {
        if (i > 0) {
            logins.nextButton()->click();
        }
        shown << box("Text5") + u' ' + box("Text6") + u' ' + box("Text7");
    }
    return shown;
}

// After a join: until the conflict copies the sync program made are merged and moved away, no
// copy is left on either side and both sides are the same. Both windows may merge the same
// copy; the copy their two merged files then make is merged too.
void mergedOnBoth(Run& run)
{
    for (int round = 0; round < 4; ++round) {
        QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
        if (SyncedFolders::conflictCopies(run.a.folder).isEmpty()) {
            return;
        }
        // Each window merges by itself when its folder changes.
        QTRY_VERIFY_WITH_TIMEOUT(SyncedFolders::conflictCopies(run.a.folder).isEmpty() &&
                                     SyncedFolders::conflictCopies(run.b.folder).isEmpty(),
                                 20000);
    }
    QFAIL("conflict copies kept coming back");
}

// The conflict copies the desktop's trash holds.
QStringList trashedCopies()
{
    return QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"))
        .entryList({QStringLiteral("*.sync-conflict-*")}, QDir::Files);
}

void editAddress(Computer& computer, const QString& site, const QString& address)
{
    store::RecordNavigator& sites = computer.sites();
    QVERIFY(sites.recordset().findFirst(store::schema::SiteName, site));
    QLineEdit* box = computer.full->findChild<QLineEdit*>(QStringLiteral("Text2"));
    box->selectAll();
    QTest::keyClicks(box, address);
    QVERIFY(sites.saveEdits());
}

// Apart, A adds Gamma and changes Alpha; B adds Delta and deletes Beta. Joined, both hold all
// four changes, and the copy that carried one side's is in the trash.
void apartOnDifferentSites(Run& run)
{
    const QStringList trashedBefore = trashedCopies();
    QVERIFY2(run.sync.cut(), qPrintable(run.sync.error()));
    run.a.addSite(QStringLiteral("Gamma"));
    editAddress(run.a, QStringLiteral("Alpha"), QStringLiteral("https://edited-on-a.example.org/"));
    run.b.addSite(QStringLiteral("Delta"));
    QVERIFY(run.b.sites().recordset().findFirst(store::schema::SiteName, QStringLiteral("Beta")));
    run.b.desktop.queueAnswer(platform::Answer::Ok);
    run.b.full->siteCommands().deleteSite();
    QCOMPARE(storedSites(run.b.folder), QStringList({"Alpha", "Delta"}));
    QVERIFY2(run.sync.join(), qPrintable(run.sync.error()));
    mergedOnBoth(run);

    const QStringList all{"Alpha", "Delta", "Gamma"};
    for (Computer* computer : {&run.a, &run.b}) {
        QCOMPARE(storedSites(computer->folder), all);
        QCOMPARE(storedAddress(computer->folder, QStringLiteral("Alpha")),
                 QStringLiteral("https://edited-on-a.example.org/"));
        QTRY_COMPARE_WITH_TIMEOUT(sorted(computer->shownSites()), all, 5000);
    }
    QVERIFY(trashedCopies().size() > trashedBefore.size());
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList{sitetext::deleteQuestion(QStringLiteral("Beta"))});
}

// Apart, A and then B change Alpha's address. Joined, Alpha has B's, the later; A's is kept as
// a site of its own, named for the day of A's change.
void apartOnTheSameSite(Run& run)
{
    QVERIFY2(run.sync.cut(), qPrintable(run.sync.error()));
    editAddress(run.a, QStringLiteral("Alpha"),
                QStringLiteral("https://earlier-on-a.example.org/"));
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QTest::qWait(20);
    editAddress(run.b, QStringLiteral("Alpha"), QStringLiteral("https://later-on-b.example.org/"));
    QVERIFY2(run.sync.join(), qPrintable(run.sync.error()));
    mergedOnBoth(run);

    const QString kept = QStringLiteral("Alpha (conflict %1)").arg(day);
    const QStringList all{"Alpha", kept, "Beta"};
    for (Computer* computer : {&run.a, &run.b}) {
        QCOMPARE(storedSites(computer->folder), all);
        QCOMPARE(storedAddress(computer->folder, QStringLiteral("Alpha")),
                 QStringLiteral("https://later-on-b.example.org/"));
        QCOMPARE(storedAddress(computer->folder, kept),
                 QStringLiteral("https://earlier-on-a.example.org/"));
        QTRY_COMPARE_WITH_TIMEOUT(sorted(computer->shownSites()), all, 5000);
    }
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList());
}

void changePassword(Computer& computer, const QString& password)
{
    computer.full->showTab(Tab::Passwords);
    QLineEdit* box = computer.full->findChild<QLineEdit*>(QStringLiteral("Text7"));
    box->selectAll();
    QTest::keyClicks(box, password);
    QVERIFY(computer.full->passwords()->navigator().saveEdits());
}

// Apart, A and then B change the password of one log-in. Joined, both show the log-in with B's
// password, the later, and a second log-in of the same site and user with A's; both open.
void apartOnTheSameLogin(Run& run)
{
    run.a.addLogin(QStringLiteral("mail.example.org"), QStringLiteral("ann"),
                   QStringLiteral("first"));
    QVERIFY2(run.sync.waitUntilSame(), qPrintable(run.sync.error()));
    QTRY_COMPARE_WITH_TIMEOUT(shownLogins(run.b), QStringList{"mail.example.org ann first"}, 5000);
    QVERIFY2(run.sync.cut(), qPrintable(run.sync.error()));
    changePassword(run.a, QStringLiteral("earlier-on-a"));
    QTest::qWait(20);
    changePassword(run.b, QStringLiteral("later-on-b"));
    QVERIFY2(run.sync.join(), qPrintable(run.sync.error()));
    mergedOnBoth(run);

    const QStringList both{"mail.example.org ann later-on-b", "mail.example.org ann earlier-on-a"};
    for (Computer* computer : {&run.a, &run.b}) {
        QTRY_COMPARE_WITH_TIMEOUT(shownLogins(*computer), both, 5000);
        QVERIFY(!computer->full->passwords()->isLocked());
    }
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList());
}

// Apart, one computer adds a log-in while A changes the master password, in either order.
// Joined, whichever file the sync program keeps, the file both hold opens with A's new master
// password, B's log-in in it, and neither computer is asked anything: both hold the same key.
void apartLoginAndMasterPassword(Run& run, bool masterFirst)
{
    const QString chosen = QStringLiteral("another long master password, chosen on A 9");
    const qsizetype askedOfB = run.b.prompt->calls.size();
    QVERIFY2(run.sync.cut(), qPrintable(run.sync.error()));
    const auto addOnB = [&run] {
        run.b.addLogin(QStringLiteral("mail.example.org"), QStringLiteral("bob"),
                       QStringLiteral("added-on-b"));
    };
    const auto changeOnA = [&run, &chosen] {
        run.a.prompt->queueChange(Master, chosen);
        run.a.window().findChild<QAction*>(QStringLiteral("mnuChangeMaster"))->trigger();
        QVERIFY(run.a.prompt->allAnswered());
    };
    if (masterFirst) {
        changeOnA();
        QTest::qWait(20);
        addOnB();
    } else {
        addOnB();
        QTest::qWait(20);
        changeOnA();
    }
    const qsizetype askedOfA = run.a.prompt->calls.size();
    QVERIFY2(run.sync.join(), qPrintable(run.sync.error()));
    mergedOnBoth(run);

    for (Computer* computer : {&run.a, &run.b}) {
        store::Connection db =
            store::Connection::open(QDir(computer->folder).filePath(QStringLiteral("pass.mdb")));
        const std::unique_ptr<passwords::Vault> vault =
            passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(chosen));
        QVERIFY2(vault, "the new master password does not open the file");
        QTRY_COMPARE_WITH_TIMEOUT(shownLogins(*computer),
                                  QStringList{"mail.example.org bob added-on-b"}, 5000);
    }
    QCOMPARE(run.a.prompt->calls.size(), askedOfA);
    QCOMPARE(run.b.prompt->calls.size(), askedOfB);
    QCOMPARE(run.a.messages(), QStringList());
    QCOMPARE(run.b.messages(), QStringList());
}

void apartMasterPasswordThenLogin(Run& run)
{
    apartLoginAndMasterPassword(run, true);
}

void apartLoginThenMasterPassword(Run& run)
{
    apartLoginAndMasterPassword(run, false);
}

using Scenario = std::function<void(Run&)>;

const QHash<QString, Scenario>& scenarios()
{
    static const QHash<QString, Scenario> all{
        {QStringLiteral("added on each side"), addedOnEachSide},
        {QStringLiteral("pending edit, another site changed"), pendingEditOfAnotherSite},
        {QStringLiteral("pending edit, the same site changed"), pendingEditOfTheSameSite},
        {QStringLiteral("log-in added on B"), loginAddedOnB},
        {QStringLiteral("apart, different sites"), apartOnDifferentSites},
        {QStringLiteral("apart, the same site"), apartOnTheSameSite},
        {QStringLiteral("apart, the same log-in"), apartOnTheSameLogin},
        {QStringLiteral("apart, master password then log-in"), apartMasterPasswordThenLogin},
        {QStringLiteral("apart, log-in then master password"), apartLoginThenMasterPassword},
    };
    return all;
}

} // namespace

void TestTwoComputers::initTestCase()
{
    if (const QString missing = SyncedFolders::missingTool(); !missing.isEmpty()) {
        // Where the tests must run in full, a missing sync program is a fault of the set-up.
        if (qEnvironmentVariableIsSet("CI")) {
            QFAIL(qPrintable(missing + QStringLiteral(" (tools/dev test installs it)")));
        }
        QSKIP(qPrintable(missing + QStringLiteral(": the two computers need Syncthing")));
    }
    // The desktop's trash, where the merged conflict copies go, is the test's own.
    m_dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_dataHome->path().toLocal8Bit());
    m_sync = std::make_unique<SyncedFolders>();
    QVERIFY2(m_sync->start(), qPrintable(m_sync->error()));
    // As the README tells users to set up their sync program.
    QVERIFY2(m_sync->ignore({QStringLiteral("*-journal")}), qPrintable(m_sync->error()));
}

void TestTwoComputers::cleanupTestCase()
{
    m_sync.reset();
}

void TestTwoComputers::init()
{
    QVERIFY2(m_sync->clear(), qPrintable(m_sync->error()));
}

void TestTwoComputers::cleanup() {}

void TestTwoComputers::twoComputers_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("edition");
    QTest::newRow("full: B adds a site while A's program is open, then A adds one")
        << "added on each side" << int(Computer::Full);
    QTest::newRow("lite: B adds a site while A's program is open, then A adds one")
        << "added on each side" << int(Computer::Lite);
    QTest::newRow("full: an edit pending in A when B's change of another site arrives")
        << "pending edit, another site changed" << int(Computer::Full);
    QTest::newRow("full: an edit pending in A when B's change of the same site arrives")
        << "pending edit, the same site changed" << int(Computer::Full);
    QTest::newRow("full: B adds a log-in, A's Passwords tab follows without a prompt")
        << "log-in added on B" << int(Computer::Full);
    QTest::newRow("full: apart, A adds a site and edits one, B adds one and deletes one")
        << "apart, different sites" << int(Computer::Full);
    QTest::newRow("full: apart, both edit the same site")
        << "apart, the same site" << int(Computer::Full);
    QTest::newRow("full: apart, both change one log-in's password")
        << "apart, the same log-in" << int(Computer::Full);
    QTest::newRow("full: apart, A changes the master password, then B adds a log-in")
        << "apart, master password then log-in" << int(Computer::Full);
    QTest::newRow("full: apart, B adds a log-in, then A changes the master password")
        << "apart, log-in then master password" << int(Computer::Full);
}

void TestTwoComputers::twoComputers()
{
    QFETCH(QString, scenario);
    QFETCH(int, edition);
    makeFiles(m_sync->a(), {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    QVERIFY2(m_sync->waitUntilSame(), qPrintable(m_sync->error()));
    Computer a(m_sync->a(), Computer::Edition(edition));
    Computer b(m_sync->b(), Computer::Edition(edition));
    QVERIFY(a.start());
    // A's first start makes the password file's vault: B opens it with the same password.
    QVERIFY2(m_sync->waitUntilSame(), qPrintable(m_sync->error()));
    QVERIFY(b.start());
    Run run{*m_sync, a, b};
    scenarios().value(scenario)(run);
    QVERIFY2(a.desktop.unexpected.isEmpty(), qPrintable(a.desktop.unexpected.join(u'\n')));
    QVERIFY2(b.desktop.unexpected.isEmpty(), qPrintable(b.desktop.unexpected.join(u'\n')));
}

// A sync program copies whatever is on disk when it looks. During a burst of 1,000 writes on
// B, every version of www.mdb that arrives on A opens and passes SQLite's integrity check.
// Every write is a short transaction in the rollback journal, so the file alone holds every
// commit. The journal itself is left out of the sync (initTestCase), as the README says: a
// journal that arrived on A would be taken there for a hot journal of A's own and rolled back
// into A's copy (Syncthing does deliver the journal of a write that lasts a few seconds, such
// as a large import; the long write at the end checks that it stays on B).
void TestTwoComputers::burstArrivesWhole()
{
    makeFiles(m_sync->b(), {QStringLiteral("Alpha")});
    QVERIFY2(m_sync->waitUntilSame(), qPrintable(m_sync->error()));

    const QDir a(m_sync->a());
    QTemporaryDir snapshots;
    int versions = 0;
    int journals = 0;
    QStringList damaged;
    QSet<QByteArray> seen;
    const auto look = [&] {
        const QString file = a.filePath(QStringLiteral("www.mdb"));
        const QString journal = a.filePath(QStringLiteral("www.mdb-journal"));
        const QString copy = QDir(snapshots.path()).filePath(QString::number(versions));
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        if (!QFile::copy(file, copy)) {
            return;
        }
        const bool withJournal = QFile::copy(journal, copy + QStringLiteral("-journal"));
        QFile taken(copy);
        QByteArray bytes = taken.open(QIODevice::ReadOnly) ? taken.readAll() : QByteArray();
        if (seen.contains(bytes) && !withJournal) {
            return;
        }
        seen.insert(bytes);
        ++versions;
        journals += withJournal ? 1 : 0;
        try {
            store::Connection db = store::Connection::open(copy);
            store::Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
            const QString result = check.step() ? check.text(0).value_or(QString()) : QString();
            if (result != QStringLiteral("ok")) {
                damaged << QStringLiteral("version %1: %2").arg(versions).arg(result);
            }
        } catch (const store::StoreError& e) {
            damaged << QStringLiteral("version %1: %2").arg(versions).arg(e.text());
        }
    };
    QFileSystemWatcher watch({a.path()});
    connect(&watch, &QFileSystemWatcher::directoryChanged, this, look);

    {
        std::unique_ptr<store::Database> b =
            store::Database::open(QDir(m_sync->b()).filePath(QStringLiteral("www.mdb")));
        store::Recordset sites(*b, store::RecordSource::fromTable(store::schema::SiteTable));
        for (int i = 0; i < 1000; ++i) {
            sites.addNew();
            sites.setValue(store::schema::SiteName, QStringLiteral("Burst %1").arg(i));
            sites.setValue(store::schema::SiteAddress, QStringLiteral("https://burst.example/"));
            sites.update();
            // Spread over some seconds, so that the sync program looks in between, as it
            // would at a user's pace.
            QTest::qWait(5);
        }
        // One write as long as an import of a large bookmark file.
        store::Connection& db = b->connection();
        db.exec("BEGIN");
        db.exec("UPDATE WWW SET Description = 'changed in one long write'");
        QTest::qWait(2500);
        db.exec("COMMIT");
    }
    QVERIFY2(m_sync->waitUntilSame(), qPrintable(m_sync->error()));
    QCoreApplication::processEvents();
    look();
    qInfo("%d versions arrived on A, %d with a journal beside them", versions, journals);
    QVERIFY(versions >= 2);
    QVERIFY2(damaged.isEmpty(), qPrintable(damaged.join(u'\n')));
    QCOMPARE(journals, 0);
    QCOMPARE(storedSites(m_sync->a()).size(), 1001);
    QCOMPARE(storedAddress(m_sync->a(), QStringLiteral("Burst 999")),
             QStringLiteral("https://burst.example/"));
}

QTEST_MAIN(TestTwoComputers)
#include "tst_twocomputers.moc"
