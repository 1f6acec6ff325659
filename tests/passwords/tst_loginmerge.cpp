#include "ConflictMerge.h"
#include "CopyMerge.h"
#include "CopySealing.h"
#include "PasswordFiles.h"
#include "StartedMainTest.h"
#include "StatusLine.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

using passfile::Entry;

// Copies of the password file merged into it in the full edition: the conflict copies a sync
// program leaves, once the passwords are unlocked, and a copy chosen with Merge Database. The
// passwords that come in open under the file's own key; a copy's master password is asked only
// when its vault holds another key.
class TestLoginMerge : public StartedMainTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void conflictCopyMergedAtStart_data();
    void conflictCopyMergedAtStart();
    void conflictCopyWaitsForTheUnlock();
    void bothFilesToldInOneLine();
    void cancelledCopyToldOnceAndLeft();
    void mergeDatabase_data();
    void mergeDatabase();
    void copyKeyAskedOnlyForAnotherKey_data();
    void copyKeyAskedOnlyForAnotherKey();
    void passwordsComeInSealedUnderThisKey_data();
    void passwordsComeInSealedUnderThisKey();

private:
    // Makes pass.mdb holding the bank log-in and the copy at name holding the mail log-in as
    // well, by kind: "same key" (a byte copy of the file that then got the log-in), "master
    // changed here" (the same, then the file's master password changed to "changed"), "another
    // key" (a file of its own, master password "laptop").
    QString makeFiles(const QString& kind, const QString& name);
    QString status() const
    {
        return m_main->findChild<StatusLine*>(QStringLiteral("Label5"))->text();
    }

    std::unique_ptr<QTemporaryDir> m_dataHome;
};

namespace {

const QString SyncCopy = QStringLiteral("pass.sync-conflict-20270102-192424-OXMAQJR.mdb");
const Entry Bank{"bank.example", "ann", "bank-secret"};
const Entry Mail{"mail.example", "ann", "mail-secret"};

// The file's master password for each kind of copy.
QString masterFor(const QString& kind)
{
    return kind.startsWith("master changed") ? QStringLiteral("changed") : QStringLiteral("master");
}

void copyKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("answers"); // the master passwords asked, in order
    QTest::newRow("same key: nothing asked") << "same key" << QStringList{"master"};
    QTest::newRow("master password changed here: the same key, nothing asked")
        << "master changed here" << QStringList{"changed"};
    // The copies parted, the master password changed on the other computer and stayed the file's
    // own here: the later change of the two is kept, whichever side's file the sync program kept.
    QTest::newRow("master password changed there: the later one kept, nothing asked")
        << "master changed there" << QStringList{"master"};
    QTest::newRow("another key: the copy's asked once")
        << "another key" << QStringList{"master", "laptop"};
}

} // namespace

void TestLoginMerge::init()
{
    setUp();
    m_dataHome = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", m_dataHome->path().toLocal8Bit());
}

void TestLoginMerge::cleanup()
{
    tearDown();
    m_dataHome.reset();
}

QString TestLoginMerge::makeFiles(const QString& kind, const QString& name)
{
    const QString file = passfile::make(*m_data, "pass.mdb", {Bank}, QStringLiteral("master"));
    const QString copy = m_data->path(name);
    if (kind == "another key") {
        passfile::make(*m_data, name, {Mail}, QStringLiteral("laptop"));
        return copy;
    }
    if (!QFile::copy(file, copy) || !passfile::addSealed(copy, "master", Mail)) {
        return {};
    }
    if (kind.startsWith("master changed")) {
        store::Connection db = store::Connection::open(kind == "master changed here" ? file : copy);
        const auto vault =
            passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(u"master"));
        if (!vault) {
            return {};
        }
        vault->changeMasterPassword(db, passwords::SecureBytes::fromUtf8(u"changed"));
    }
    return copy;
}

void TestLoginMerge::conflictCopyMergedAtStart_data()
{
    copyKinds();
}

void TestLoginMerge::conflictCopyMergedAtStart()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, answers);
    const QString copy = makeFiles(kind, SyncCopy);
    QVERIFY(!copy.isEmpty());
    QVERIFY(startMain(answers));
    QCOMPARE(prompt().calls.size(), answers.size());
    if (answers.size() > 1) {
        QCOMPARE(prompt().calls[1].file, copy);
    }
    QCOMPARE(passfile::opened(m_data->path("pass.mdb"), masterFor(kind)),
             QVector<Entry>({Bank, Mail}));
    if (kind.startsWith("master changed")) {
        // Only the later master password opens the file.
        store::Connection merged = store::Connection::open(m_data->path("pass.mdb"));
        QVERIFY(!passwords::Vault::unlock(merged, passwords::SecureBytes::fromUtf8(u"master")));
    }
    QCOMPARE(shown("Text5"), Bank.site);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(QFile::exists(m_dataHome->path() + "/Trash/files/" + SyncCopy));
    QCOMPARE(status(), QStringLiteral("Merged 1 change from a conflicting copy."));
    QVERIFY(m_desktop->messages.isEmpty());
}

void TestLoginMerge::conflictCopyWaitsForTheUnlock()
{
    const QString copy = makeFiles("another key", SyncCopy);
    QVERIFY(startMain({Cancel}));
    QVERIFY(m_main->passwords()->isLocked());
    m_main->action("mnuRefresher")->trigger();
    // Nothing asked for the copy while the file's own key is not open.
    QCOMPARE(prompt().calls.size(), 1);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(passfile::count(*m_data, "pass.mdb"), 1);

    queueAnswers({"master", "laptop"});
    m_main->action("mnuLock")->trigger();
    QVERIFY(!m_main->passwords()->isLocked());
    QCOMPARE(prompt().calls.size(), 3);
    QCOMPARE(prompt().calls[2].file, copy);
    QCOMPARE(passfile::opened(m_data->path("pass.mdb"), "master"), QVector<Entry>({Bank, Mail}));
    QVERIFY(!QFile::exists(copy));
    QCOMPARE(status(), QStringLiteral("Merged 1 change from a conflicting copy."));
}

void TestLoginMerge::bothFilesToldInOneLine()
{
    const QString loginsCopy = makeFiles("same key", SyncCopy);
    const QString sitesCopy = m_data->path("www (conflicted copy 2027-01-02 192424).mdb");
    QVERIFY(QFile::copy(m_data->path("www.mdb"), sitesCopy));
    m_data->exec("www (conflicted copy 2027-01-02 192424).mdb",
                 "INSERT INTO WWW(Name, Address) VALUES('Zeta', 'https://zeta.example/')");
    QVERIFY(startMain({"master"}));
    QCOMPARE(m_data->storedNames("www.mdb"), QStringList({"Alpha", "Zeta"}));
    QCOMPARE(passfile::count(*m_data, "pass.mdb"), 2);
    QVERIFY(!QFile::exists(loginsCopy) && !QFile::exists(sitesCopy));
    QCOMPARE(status(), QStringLiteral("Merged 2 changes from 2 conflicting copies."));
}

void TestLoginMerge::cancelledCopyToldOnceAndLeft()
{
    const QString copy = makeFiles("another key", SyncCopy);
    m_desktop->queueAnswer(platform::Answer::Ok);
    QVERIFY(startMain({"master", Cancel}));
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text,
             ConflictMerge::notMergedText(copy, m_data->path("pass.mdb"),
                                          ConflictMerge::notGivenReason()));
    QCOMPARE(m_desktop->messages[0].title, copymerge::Title);
    // Not asked again, nor told, at the next Refresh or unlock.
    m_main->showTab(Tab::Passwords);
    m_main->action("mnuRefresher")->trigger();
    m_main->action("mnuLock")->trigger();
    queueAnswers({"master"});
    m_main->action("mnuLock")->trigger();
    QCOMPARE(prompt().calls.size(), 3);
    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY(QFile::exists(copy));
    QCOMPARE(passfile::count(*m_data, "pass.mdb"), 1);
    QCOMPARE(status(), QString());
}

void TestLoginMerge::mergeDatabase_data()
{
    copyKinds();
    QTest::newRow("another key, Cancel: nothing merged")
        << "another key" << QStringList{"master", Cancel};
    QTest::newRow("another key, wrong three times")
        << "another key" << QStringList{"master", "master", "master", "master"};
}

void TestLoginMerge::mergeDatabase()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, answers);
    const QString copy = makeFiles(kind, "laptop.mdb");
    QVERIFY(!copy.isEmpty());
    QVERIFY(startMain(answers.mid(0, 1)));
    queueAnswers(answers.mid(1));
    const bool cancelled = answers.last() == Cancel;
    const bool wrong = answers.size() == 4;
    m_desktop->queueFile(copy);
    if (!cancelled) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    m_main->action("mnuMerge")->trigger();
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(prompt().calls.size(), answers.size());
    for (int i = 1; i < answers.size(); ++i) {
        QCOMPARE(prompt().calls[i].file, copy);
    }
    // A file chosen by hand is the user's: it stays where it is.
    QVERIFY(QFile::exists(copy));
    if (cancelled || wrong) {
        QVERIFY(m_desktop->reports.isEmpty());
        QCOMPARE(passfile::count(*m_data, "pass.mdb"), 1);
        if (wrong) {
            QCOMPARE(m_desktop->messages.size(), 1);
            QCOMPARE(m_desktop->messages[0].text,
                     QStringLiteral("Nothing was merged.\nThe master password of %1 was wrong 3 "
                                    "times.")
                         .arg(copy));
        } else {
            QVERIFY(m_desktop->messages.isEmpty());
        }
        return;
    }
    QVERIFY(m_desktop->messages.isEmpty());
    QCOMPARE(m_desktop->reports.size(), 1);
    QCOMPARE(m_desktop->reports[0].title, copymerge::Title);
    const QString here = kind == "another key"
                             ? QStringLiteral("This file: 1 added, 0 changed, 0 deleted, 0 kept "
                                              "twice.\n    added: bank.example, user ann\n")
                             : QStringLiteral("This file: 0 added, 0 changed, 0 deleted, 0 kept "
                                              "twice.\n");
    QCOMPARE(m_desktop->reports[0].text,
             here + "The copy: 1 added, 0 changed, 0 deleted, 0 kept twice.\n"
                    "    added: mail.example, user ann");
    QVERIFY(!m_desktop->reports[0].text.contains("secret"));
    QCOMPARE(passfile::opened(m_data->path("pass.mdb"), masterFor(kind)),
             QVector<Entry>({Bank, Mail}));
}

void TestLoginMerge::copyKeyAskedOnlyForAnotherKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("needed");
    QTest::newRow("same key") << "same key" << false;
    QTest::newRow("master password changed here") << "master changed here" << false;
    QTest::newRow("another key") << "another key" << true;
    QTest::newRow("another key, nothing sealed") << "another key, empty" << false;
    QTest::newRow("no vault, clear passwords") << "clear" << false;
}

void TestLoginMerge::copyKeyAskedOnlyForAnotherKey()
{
    QFETCH(QString, kind);
    QFETCH(bool, needed);
    QString copy;
    if (kind == "another key, empty") {
        passfile::make(*m_data, "pass.mdb", {Bank}, QStringLiteral("master"));
        copy = passfile::make(*m_data, "laptop.mdb", {}, QStringLiteral("laptop"));
    } else if (kind == "clear") {
        passfile::make(*m_data, "pass.mdb", {Bank}, QStringLiteral("master"));
        copy = passfile::make(*m_data, "laptop.mdb", {Mail});
    } else {
        copy = makeFiles(kind, "laptop.mdb");
    }
    store::Connection file = store::Connection::open(m_data->path("pass.mdb"));
    store::Connection other = store::Connection::open(copy);
    const auto key =
        passwords::Vault::unlock(file, passwords::SecureBytes::fromUtf8(masterFor(kind)));
    QVERIFY(key);
    QCOMPARE(passwords::copysealing::needsCopyKey(other, file, *key), needed);
}

void TestLoginMerge::passwordsComeInSealedUnderThisKey_data()
{
    QTest::addColumn<QString>("stored"); // "mine", "theirs", "clear", "other entry", "damaged"
    QTest::addColumn<QString>("opens");  // what it opens to under this key; "<kept>": as stored
    QTest::newRow("sealed under this file's key") << "mine"
                                                  << "secret";
    QTest::newRow("sealed under the copy's key") << "theirs"
                                                 << "secret";
    QTest::newRow("in the clear") << "clear"
                                  << "secret";
    QTest::newRow("sealed for another entry") << "other entry"
                                              << "<kept>";
    QTest::newRow("damaged") << "damaged"
                             << "<kept>";
}

void TestLoginMerge::passwordsComeInSealedUnderThisKey()
{
    QFETCH(QString, stored);
    QFETCH(QString, opens);
    const QString file = passfile::make(*m_data, "pass.mdb", {}, QStringLiteral("master"));
    const QString copy = passfile::make(*m_data, "laptop.mdb", {}, QStringLiteral("laptop"));
    store::Connection fileDb = store::Connection::open(file);
    store::Connection copyDb = store::Connection::open(copy);
    const auto key = passwords::Vault::unlock(fileDb, passwords::SecureBytes::fromUtf8(u"master"));
    const auto copyKey =
        passwords::Vault::unlock(copyDb, passwords::SecureBytes::fromUtf8(u"laptop"));
    QVERIFY(key && copyKey);
    const passwords::Vault::Entry entry{"bank.example", "ann"};
    QString value = QStringLiteral("secret");
    if (stored == "mine") {
        value = key->seal(value, entry);
    } else if (stored == "theirs") {
        value = copyKey->seal(value, entry);
    } else if (stored == "other entry") {
        value = copyKey->seal(value, {"mail.example", "ann"});
    } else if (stored == "damaged") {
        value = copyKey->seal(value, entry);
        value.chop(4);
    }
    const store::Value merged =
        passwords::copysealing::reseal(*key, copyKey.get())(value, entry.site, entry.user);
    QVERIFY(merged);
    if (opens == "<kept>") {
        QCOMPARE(*merged, value);
        return;
    }
    // Never in the clear in this file.
    QVERIFY(passwords::Vault::isSealed(*merged));
    QCOMPARE(key->open(*merged, entry), std::optional<QString>(opens));
    if (stored == "mine") {
        QCOMPARE(*merged, value);
    }
}

QTEST_MAIN(TestLoginMerge)
#include "tst_loginmerge.moc"
