#include "Database.h"
#include "FakeDesktop.h"
#include "PasswordFiles.h"
#include "ScriptedPrompt.h"
#include "StoreError.h"
#include "VaultUnlocker.h"

#include <QTest>

using passfile::Entry;
using passwords::Vault;
using passwords::VaultUnlocker;

namespace {

const QString Master = QStringLiteral("Unlock-Master-2024");
const QString Cancel = QStringLiteral("<cancel>");
const QVector<Entry> TwoEntries{{"alpha.example", "ann", "Pass-Alpha-1"},
                                {"beta.example", "bob", "Pass-Beta-2"}};

// The passwords of the file as the vault opens them, read behind the program's back.
QStringList openedBy(const Vault& vault, const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st =
        db.prepare(QStringLiteral("SELECT site, user, password FROM PASS ORDER BY _rowid_"));
    QStringList passwords;
    while (st.step()) {
        passwords << vault
                         .open(st.text(2).value_or(QString()),
                               {st.text(0).value_or(QString()), st.text(1).value_or(QString())})
                         .value_or(QStringLiteral("<unreadable>"));
    }
    return passwords;
}

// A password file with a vault and an unlocker whose prompt answers as queued.
struct Unlocking
{
    TestData data;
    QString path = passfile::make(data, "pass.mdb", TwoEntries, Master);
    FakeDesktop desktop;
    ScriptedPrompt* prompt = new ScriptedPrompt;
    VaultUnlocker unlocker{desktop, std::unique_ptr<ScriptedPrompt>(prompt),
                           Vault::Limits::minimum(), [] { return nullptr; }};
};

} // namespace

// The unlocker on its own, as a file replaced underneath the program would use it: asking for a
// file's master password as at start-up, and knowing a copy that holds the key already open.
class TestVaultUnlocker : public QObject
{
    Q_OBJECT

private slots:
    void unlockAsksAsAtStartUp_data();
    void unlockAsksAsAtStartUp();
    void openVaultForAReplacement_data();
    void openVaultForAReplacement();
};

void TestVaultUnlocker::unlockAsksAsAtStartUp_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("refusal"); // the message of the refusal thrown, if any
    QTest::newRow("right at once") << QStringList{Master} << true << "";
    QTest::newRow("wrong twice, then right")
        << QStringList{"not-it-1", "not-it-2", Master} << true << "";
    QTest::newRow("cancelled after a wrong one") << QStringList{"not-it-1", Cancel} << false << "";
    QTest::newRow("wrong three times")
        << QStringList{"not-it-1", "not-it-2", "not-it-3"} << false
        << "The master password was wrong 3 times, so the passwords stay locked.";
}

void TestVaultUnlocker::unlockAsksAsAtStartUp()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, opened);
    QFETCH(QString, refusal);
    Unlocking f;
    const QString& path = f.path;
    const QByteArray before = passfile::bytes(path);
    for (const QString& a : answers) {
        f.prompt->queue(a == Cancel ? std::nullopt : std::optional<QString>(a));
    }
    std::unique_ptr<store::Database> database = store::Database::open(path);

    std::shared_ptr<Vault> vault;
    QString thrown;
    try {
        vault = f.unlocker.unlock(*database);
    } catch (const store::RefusedError& e) {
        thrown = e.text();
    }

    QCOMPARE(thrown, refusal);
    QCOMPARE(bool(vault), opened);
    if (vault) {
        QCOMPARE(openedBy(*vault, path), (QStringList{"Pass-Alpha-1", "Pass-Beta-2"}));
    }
    QVERIFY(f.prompt->allAnswered());
    for (int i = 0; i < f.prompt->calls.size(); ++i) {
        const ScriptedPrompt::Call& call = f.prompt->calls[i];
        QVERIFY(!call.choosing && !call.changing);
        QCOMPARE(call.file, path);
        QCOMPARE(call.attempt, i + 1);
        QCOMPARE(call.previousWrong, i > 0);
    }
    // The caller installs what it got: the file is neither changed nor given a codec.
    QVERIFY(!database->codec(store::schema::PasswordTable, store::schema::LoginPassword));
    database.reset();
    QCOMPARE(passfile::bytes(path), before);
}

void TestVaultUnlocker::openVaultForAReplacement_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("sameKey");
    QTest::newRow("a copy of the open file") << "copy" << true;
    // The same data key wrapped under another master password: its passwords open under the key
    // open here, so nothing need be asked.
    QTest::newRow("a copy whose master password was changed") << "copy rewrapped" << true;
    QTest::newRow("another file under the same master password") << "other" << false;
    QTest::newRow("a file without a vault") << "clear" << false;
    QTest::newRow("a copy, the passwords locked") << "copy, locked" << false;
    QTest::newRow("a copy made after Change Master Password here") << "changed, copy" << true;
    QTest::newRow("a copy made before Change Master Password here") << "copy, changed" << true;
}

void TestVaultUnlocker::openVaultForAReplacement()
{
    QFETCH(QString, replacement);
    QFETCH(bool, sameKey);
    Unlocking f;
    TestData& data = f.data;
    const QString& path = f.path;
    const QString replaced = data.path("replaced.mdb");
    ScriptedPrompt* prompt = f.prompt;
    VaultUnlocker& unlocker = f.unlocker;
    prompt->queue(Master);
    std::unique_ptr<store::Database> open = store::Database::open(path);
    unlocker.prepare(*open);

    const QString changed = QStringLiteral("Fresh-Master-77!");
    auto changeHere = [&] {
        prompt->queueChange(Master, changed);
        QVERIFY(unlocker.changeMasterPassword(*open, nullptr));
    };
    if (replacement == "changed, copy") {
        changeHere();
    }
    if (replacement.startsWith("copy") || replacement == "changed, copy") {
        QVERIFY(QFile::copy(path, replaced));
    } else if (replacement == "other") {
        (void)passfile::make(data, "replaced.mdb", TwoEntries, Master);
    } else {
        (void)passfile::make(data, "replaced.mdb", TwoEntries);
    }
    if (replacement == "copy rewrapped") {
        store::Connection db = store::Connection::open(replaced);
        Vault::unlock(db, passwords::SecureBytes::fromUtf8(Master))
            ->changeMasterPassword(db, passwords::SecureBytes::fromUtf8(changed));
    } else if (replacement == "copy, locked") {
        open.reset();
    } else if (replacement == "copy, changed") {
        changeHere();
    }

    std::unique_ptr<store::Database> copy = store::Database::open(replaced);
    const std::shared_ptr<Vault> vault = unlocker.openVaultFor(*copy);
    QCOMPARE(bool(vault), sameKey);
    if (vault) {
        // Nothing asked, and the copy's passwords open with the key that was open.
        QCOMPARE(openedBy(*vault, replaced), (QStringList{"Pass-Alpha-1", "Pass-Beta-2"}));
    }
    QVERIFY(prompt->allAnswered());
    QCOMPARE(prompt->calls.size(), replacement.contains("changed") ? 2 : 1);
}

QTEST_MAIN(TestVaultUnlocker)
#include "tst_vaultunlocker.moc"
