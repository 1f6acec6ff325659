#include "CoreDumps.h"
#include "OwnerOnly.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "SecureBytes.h"
#include "TestData.h"
#include "Vault.h"
#include "VaultCodec.h"

#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>
#include <sodium.h>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace passwords;
using store::Value;

namespace {

struct Entry
{
    Value site;
    Value user;
    Value password;
    bool operator==(const Entry&) const = default;
};

SecureBytes secret(const QString& text)
{
    return SecureBytes::fromUtf8(text);
}

const QString Master = QStringLiteral("Gr\u00fcn-Ma\u00dfter \u6f22\u5b57 5150");
// The entry values are sealed for where a test does not care which.
const Vault::Entry Own{QStringLiteral("own.example.org"), QStringLiteral("ann")};

// A password file as older builds left it: the entries in the clear and no vault.
QString makeClearFile(TestData& data, const QString& file, const QVector<Entry>& entries)
{
    const QString path = data.path(file);
    store::schema::createDatabase(path);
    store::Connection db = store::Connection::open(path);
    store::Statement st =
        db.prepare(QStringLiteral("INSERT INTO PASS(site, user, password) VALUES(?1, ?2, ?3)"));
    for (const Entry& e : entries) {
        st.bind(1, e.site).bind(2, e.user).bind(3, e.password);
        (void)st.step();
        st.reset();
    }
    return path;
}

QVector<Entry> storedEntries(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st =
        db.prepare(QStringLiteral("SELECT site, user, password FROM PASS ORDER BY rowid"));
    QVector<Entry> entries;
    while (st.step()) {
        entries.append({st.text(0), st.text(1), st.text(2)});
    }
    return entries;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<Vault> createVault(const QString& path, const QString& master)
{
    store::Connection db = store::Connection::open(path);
    return Vault::create(db, secret(master), Vault::Limits::minimum());
}

std::unique_ptr<Vault> unlockVault(const QString& path, const QString& master)
{
    store::Connection db = store::Connection::open(path);
    return Vault::unlock(db, secret(master));
}

int vaultTables(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st = db.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'vault' COLLATE NOCASE"));
    (void)st.step();
    return int(st.integer(0));
}

// The stored text with one byte of its sealed bytes changed.
QString flipByte(const QString& sealed, int index)
{
    QByteArray raw = QByteArray::fromBase64(sealed.mid(Vault::SealedPrefix.size()).toLatin1());
    raw[index < 0 ? raw.size() + index : index] ^= 0x01;
    return Vault::SealedPrefix + QString::fromLatin1(raw.toBase64());
}

// The data key of a file, unwrapped as the vault row's format describes, without the vault.
QByteArray dataKeyOf(TestData& data, const QString& file, const QString& master)
{
    const QByteArray salt =
        QByteArray::fromBase64(data.queryValue(file, "SELECT salt FROM vault")->toLatin1());
    const QByteArray wrapped =
        QByteArray::fromBase64(data.queryValue(file, "SELECT wrappedkey FROM vault")->toLatin1());
    const qint64 ops = data.queryValue(file, "SELECT opslimit FROM vault")->toLongLong();
    const qint64 mem = data.queryValue(file, "SELECT memlimit FROM vault")->toLongLong();
    const QByteArray password = master.toUtf8();
    QByteArray wrapping(32, '\0');
    QByteArray key(32, '\0');
    const auto u = [](const QByteArray& b) {
        return reinterpret_cast<const unsigned char*>(b.data());
    };
    const QByteArray purpose("vault.datakey|v1");
    if (crypto_pwhash(reinterpret_cast<unsigned char*>(wrapping.data()), 32, password.data(),
                      password.size(), u(salt), ops, size_t(mem),
                      crypto_pwhash_ALG_ARGON2ID13) != 0 ||
        crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(key.data()), nullptr, nullptr, u(wrapped) + 24,
            wrapped.size() - 24, u(purpose), purpose.size(), u(wrapped), u(wrapping)) != 0) {
        return {};
    }
    return key;
}

// A value sealed with the key and the additional data given, in the form "prefix + base64".
QString sealWith(const QByteArray& key, const QByteArray& plain, const QByteArray& additional,
                 const QString& prefix)
{
    QByteArray out(24 + plain.size() + 16, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, 24);
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + 24, nullptr, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
        reinterpret_cast<const unsigned char*>(additional.data()), additional.size(), nullptr,
        nonce, reinterpret_cast<const unsigned char*>(key.data()));
    return prefix + QString::fromLatin1(out.toBase64());
}

// The plain bytes of a stored value opened with the key and additional data given, or nothing.
std::optional<QByteArray> openWith(const QByteArray& key, const QString& stored,
                                   const QByteArray& additional)
{
    const QByteArray raw = QByteArray::fromBase64(stored.mid(5).toLatin1());
    if (raw.size() < 40) {
        return std::nullopt;
    }
    QByteArray plain(raw.size() - 40, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.data());
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), nullptr, nullptr, nonce + 24,
            raw.size() - 24, reinterpret_cast<const unsigned char*>(additional.data()),
            additional.size(), nonce, reinterpret_cast<const unsigned char*>(key.data())) != 0) {
        return std::nullopt;
    }
    return plain;
}

// The additional data of the second format for an entry, spelled out byte by byte.
QByteArray secondFormatData(const QByteArray& site, const QByteArray& user)
{
    QByteArray data("PASS.password|v2|");
    for (const QByteArray& field : {site, user}) {
        char size[8];
        qToBigEndian(quint64(field.size()), size);
        data.append(size, 8).append(field);
    }
    return data;
}

// A navigator on the password table of a file, unlocking its vault as the program does.
struct PasswordTab
{
    store::RecordNavigator nav;
    QLineEdit site;
    QLineEdit user;
    QLineEdit password;

    PasswordTab(const QString& path, const QString& master)
    {
        nav.bind(&site, QStringLiteral("site"));
        nav.bind(&user, QStringLiteral("user"));
        nav.bind(&password, QStringLiteral("password"));
        nav.setDatabaseName(path);
        nav.setRecordSource(store::RecordSource::fromTable(QStringLiteral("PASS")));
        nav.setDatabasePreparer([master](store::Database& database) {
            std::shared_ptr<Vault> vault = Vault::unlock(database.connection(), secret(master));
            if (!vault) {
                throw store::StoreError(QStringLiteral("wrong master password"));
            }
            VaultCodec::install(database, std::move(vault));
        });
    }
};

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestVault : public QObject
{
    Q_OBJECT

public:
    TestVault();

private slots:
    void secureBytes();
    void ownerOnly();
    void noCoreDumps();

    void sealAndOpen_data();
    void sealAndOpen();
    void tamperedValue_data();
    void tamperedValue();
    void boundToItsEntry_data();
    void boundToItsEntry();
    void firstFormatIsSealedAnewOnSave_data();
    void firstFormatIsSealedAnewOnSave();

    void unlock_data();
    void unlock();
    void changeMasterPassword();
    void damagedVault_data();
    void damagedVault();
    void secondFileHasItsOwnKey();

    void createSealsExistingPasswords();
    void createRefused_data();
    void createRefused();
    void rowIdsSurviveSealing();
    void sealingMakesNoTemporaryFile();

    void navigatorSealsWritesAndOpensReads();
    void unreadableValueIsKeptOnEdit_data();
    void unreadableValueIsKeptOnEdit();

private:
    // A vault of a file of its own, for values that no other file's key opens. Made on first
    // use: the tables of cases ask for it also when the binary only lists them (-datatags),
    // which runs no initTestCase.
    Vault& ownVault();

    std::unique_ptr<TestData> m_data;
    std::unique_ptr<Vault> m_vault;
};

Vault& TestVault::ownVault()
{
    if (!m_vault) {
        m_vault = createVault(makeClearFile(*m_data, "own.mdb", {}), Master);
    }
    if (!m_vault) {
        qFatal("no vault could be made for the tests");
    }
    return *m_vault;
}

TestVault::TestVault() : m_data(std::make_unique<TestData>()) {}

void TestVault::secureBytes()
{
    const QString text = QStringLiteral("p\u00e4ss \u6f22\u5b57 \U0001F511");
    SecureBytes a = SecureBytes::fromUtf8(text);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(a.data()), qsizetype(a.size())), utf8);
    QVERIFY(a.equals(SecureBytes(utf8.constData(), std::size_t(utf8.size()))));
    QVERIFY(!a.equals(SecureBytes::fromUtf8(text.left(text.size() - 1))));
    QVERIFY(!a.equals(SecureBytes::fromUtf8(QString(text).replace(u'p', u'q'))));

    SecureBytes b = std::move(a);
    QVERIFY(a.isEmpty());
    QVERIFY(!a.data());
    QCOMPARE(b.size(), std::size_t(utf8.size()));
    a = std::move(b);
    QVERIFY(b.isEmpty());
    QVERIFY(SecureBytes::fromUtf8(u"").isEmpty());
}

void TestVault::ownerOnly()
{
    const QString path = m_data->path("made.mdb");
    store::schema::createDatabase(path);
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    QVERIFY(makeOwnerOnly(path));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(!makeOwnerOnly(m_data->path("missing.mdb")));
}

void TestVault::noCoreDumps()
{
#ifndef Q_OS_LINUX
    QSKIP("core dump settings of Linux");
#else
    // In a child, which may then keep no dumps for good: as started with ulimit -c unlimited.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        rlimit after{};
        const bool ok = setrlimit(RLIMIT_CORE, &unlimited) == 0 && forbidCoreDumps() &&
                        getrlimit(RLIMIT_CORE, &after) == 0 && after.rlim_cur == 0 &&
                        after.rlim_max == 0 && prctl(PR_GET_DUMPABLE) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

void TestVault::sealAndOpen_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("ascii") << QStringLiteral("Correct-Horse-7781");
    QTest::newRow("empty") << QString();
    QTest::newRow("beyond ascii") << QStringLiteral("\u00e5\u00df\u20ac \u6f22\u5b57 \U0001F511");
    QTest::newRow("leading byte order mark") << QStringLiteral("\ufeffbom-first");
    QTest::newRow("nul inside") << QString::fromUtf16(u"nul\0inside", 10);
    QTest::newRow("long") << QString(10000, u'x') + u'!';
}

void TestVault::sealAndOpen()
{
    QFETCH(QString, plain);
    const QString first = ownVault().seal(plain, Own);
    const QString second = ownVault().seal(plain, Own);
    QVERIFY(first.startsWith(QStringLiteral("dmv2:")));
    // A fresh nonce each time: equal passwords must not show as equal values in the file.
    QVERIFY(first != second);
    QCOMPARE(ownVault().open(first, Own), std::optional<QString>(plain));
    QCOMPARE(ownVault().open(second, Own), std::optional<QString>(plain));
    if (!plain.isEmpty()) {
        QVERIFY(!first.contains(plain));
    }
}

void TestVault::tamperedValue_data()
{
    QTest::addColumn<QString>("stored");
    const QString sealed = ownVault().seal(QStringLiteral("Tamper-Target-1"), Own);
    QVERIFY(ownVault().open(sealed, Own));
    QTest::newRow("nonce changed") << flipByte(sealed, 0);
    QTest::newRow("ciphertext changed") << flipByte(sealed, 24);
    QTest::newRow("tag changed") << flipByte(sealed, -1);
    QTest::newRow("last byte cut")
        << Vault::SealedPrefix +
               QString::fromLatin1(
                   QByteArray::fromBase64(sealed.mid(5).toLatin1()).chopped(1).toBase64());
    QTest::newRow("passed off as the first format")
        << QString(sealed).replace(0, 5, QStringLiteral("dmv1:"));
    QTest::newRow("a format to come") << QString(sealed).replace(0, 5, QStringLiteral("dmv3:"));
    QTest::newRow("not base64") << QStringLiteral("dmv2:!!not*base64!!");
    QTest::newRow("shorter than nonce and tag") << QStringLiteral("dmv2:AAAAAAAA");
    QTest::newRow("clear text") << QStringLiteral("Tamper-Target-1");
    QTest::newRow("empty") << QString();
}

void TestVault::tamperedValue()
{
    QFETCH(QString, stored);
    QCOMPARE(ownVault().open(stored, Own), std::optional<QString>());
}

void TestVault::boundToItsEntry_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("opens");
    QTest::newRow("its own entry") << "ab.example"
                                   << "cd" << true;
    QTest::newRow("another site") << "xy.example"
                                  << "cd" << false;
    QTest::newRow("another user") << "ab.example"
                                  << "ce" << false;
    QTest::newRow("site and user swapped") << "cd"
                                           << "ab.example" << false;
    QTest::newRow("a letter moved from user to site") << "ab.examplec"
                                                      << "d" << false;
    QTest::newRow("site in other letter case") << "AB.example"
                                               << "cd" << false;
    QTest::newRow("no site, no user") << ""
                                      << "" << false;
}

void TestVault::boundToItsEntry()
{
    QFETCH(QString, site);
    QFETCH(QString, user);
    QFETCH(bool, opens);
    const QString sealed = ownVault().seal(QStringLiteral("Bound-Pass-21"), {"ab.example", "cd"});
    QCOMPARE(ownVault().open(sealed, {site, user}).has_value(), opens);
}

void TestVault::firstFormatIsSealedAnewOnSave_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Entry>("after");
    QTest::newRow("user renamed") << "user"
                                  << "bob" << Entry{"old.example", "bob", "Old-Format-22"};
    QTest::newRow("site renamed") << "site"
                                  << "new.example" << Entry{"new.example", "ann", "Old-Format-22"};
    QTest::newRow("password typed anew")
        << "password"
        << "New-Pass-23" << Entry{"old.example", "ann", "New-Pass-23"};
}

void TestVault::firstFormatIsSealedAnewOnSave()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(Entry, after);
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {});
    createVault(path, Master);
    const QByteArray key = dataKeyOf(data, "pass.mdb", Master);
    QVERIFY(!key.isEmpty());
    const QString first = sealWith(key, "Old-Format-22", "PASS.password|v1", "dmv1:");
    data.exec("pass.mdb",
              QStringLiteral("INSERT INTO PASS VALUES('old.example', 'ann', '%1')").arg(first));

    PasswordTab tab(path, Master);
    tab.nav.refresh();
    // A value of the first format opens for whatever entry holds it.
    QCOMPARE(tab.password.text(), QStringLiteral("Old-Format-22"));
    QLineEdit* edited = box == "site" ? &tab.site : box == "user" ? &tab.user : &tab.password;
    edited->selectAll();
    QTest::keyClicks(edited, typed);
    QVERIFY(tab.nav.saveEdits());
    tab.nav.closeDatabase();

    const QVector<Entry> stored = storedEntries(path);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].site, after.site);
    QCOMPARE(stored[0].user, after.user);
    // Sealed anew in the second format, for the entry as it is now.
    QVERIFY(stored[0].password->startsWith("dmv2:"));
    QCOMPARE(openWith(key, *stored[0].password,
                      secondFormatData(after.site->toUtf8(), after.user->toUtf8())),
             std::optional<QByteArray>(after.password->toUtf8()));
    if (box != "password") {
        QCOMPARE(openWith(key, *stored[0].password, secondFormatData("old.example", "ann")),
                 std::optional<QByteArray>());
    }
}

void TestVault::unlock_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right") << Master << true;
    QTest::newRow("other letter case") << Master.toUpper() << false;
    QTest::newRow("trailing blank") << Master + u' ' << false;
    QTest::newRow("all but the last character") << Master.chopped(1) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestVault::unlock()
{
    QFETCH(QString, given);
    QFETCH(bool, opens);
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {});
    const QString sealed = createVault(path, Master)->seal(QStringLiteral("Unlock-Probe-3"), Own);

    {
        store::Connection db = store::Connection::open(path);
        QVERIFY(Vault::exists(db));
    }
    std::unique_ptr<Vault> vault = unlockVault(path, given);
    QCOMPARE(bool(vault), opens);
    if (vault) {
        // The file was made with the least cost: the limits come from it, not from a default.
        QCOMPARE(vault->limits(), Vault::Limits::minimum());
        QCOMPARE(vault->open(sealed, Own),
                 std::optional<QString>(QStringLiteral("Unlock-Probe-3")));
    }
}

void TestVault::changeMasterPassword()
{
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {{"site", "user", "Change-Keeps-Me-8"}});
    createVault(path, Master);
    const QVector<Entry> sealed = storedEntries(path);
    const Value oldSalt = data.queryValue("pass.mdb", "SELECT salt FROM vault");

    std::unique_ptr<Vault> vault = unlockVault(path, Master);
    QVERIFY(vault);
    const QString next = QStringLiteral("Next-Master-2");
    {
        store::Connection db = store::Connection::open(path);
        QVERIFY_THROWS_EXCEPTION(store::StoreError, vault->changeMasterPassword(db, secret({})));
        vault->changeMasterPassword(db, secret(next));
    }
    QVERIFY(!unlockVault(path, Master));
    std::unique_ptr<Vault> reopened = unlockVault(path, next);
    QVERIFY(reopened);
    // Only the data key was wrapped again: the sealed values are untouched and still open.
    QCOMPARE(storedEntries(path), sealed);
    QCOMPARE(reopened->open(*sealed[0].password, {"site", "user"}),
             std::optional<QString>(QStringLiteral("Change-Keeps-Me-8")));
    QVERIFY(data.queryValue("pass.mdb", "SELECT salt FROM vault") != oldSalt);
    QCOMPARE(data.queryValue("pass.mdb", "SELECT count(*) FROM vault"), Value("1"));
}

void TestVault::damagedVault_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("throws");
    QTest::newRow("no row") << "DELETE FROM vault" << true;
    QTest::newRow("two rows") << "INSERT INTO vault SELECT * FROM vault" << true;
    QTest::newRow("unknown version") << "UPDATE vault SET version = 2" << true;
    QTest::newRow("unknown algorithm") << "UPDATE vault SET algorithm = 'argon2i13'" << true;
    QTest::newRow("no passes") << "UPDATE vault SET opslimit = 0" << true;
    QTest::newRow("passes beyond reason") << "UPDATE vault SET opslimit = 1000000" << true;
    QTest::newRow("memory below the least") << "UPDATE vault SET memlimit = 1024" << true;
    QTest::newRow("memory beyond reason") << "UPDATE vault SET memlimit = 1099511627776" << true;
    QTest::newRow("salt not base64") << "UPDATE vault SET salt = '***'" << true;
    QTest::newRow("salt cut short") << "UPDATE vault SET salt = substr(salt, 1, 8)" << true;
    QTest::newRow("wrapped key cut short")
        << "UPDATE vault SET wrappedkey = substr(wrappedkey, 1, 40)" << true;
    QTest::newRow("column missing") << "ALTER TABLE vault DROP COLUMN salt" << true;
    // An altered wrapped key cannot be told from a wrong master password.
    QTest::newRow("wrapped key altered")
        << "UPDATE vault SET wrappedkey = substr(wrappedkey, 1, 10) || "
           "CASE substr(wrappedkey, 11, 1) WHEN 'A' THEN 'B' ELSE 'A' END || "
           "substr(wrappedkey, 12)"
        << false;
    QTest::newRow("salt altered") << "UPDATE vault SET salt = 'AAAAAAAAAAAAAAAAAAAAAA=='" << false;
}

void TestVault::damagedVault()
{
    QFETCH(QString, damage);
    QFETCH(bool, throws);
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {});
    createVault(path, Master);
    data.exec("pass.mdb", damage);

    try {
        std::unique_ptr<Vault> vault = unlockVault(path, Master);
        QVERIFY2(!throws, "a damaged vault was not reported");
        QVERIFY(!vault);
    } catch (const store::StoreError& e) {
        QVERIFY2(throws, qPrintable(e.text()));
        QVERIFY(!e.text().isEmpty());
        QVERIFY(!e.text().contains(Master));
        QVERIFY(!QByteArray(e.what()).contains(Master.toUtf8()));
    }
}

void TestVault::secondFileHasItsOwnKey()
{
    TestData data;
    const QString first = makeClearFile(data, "first.mdb", {});
    const QString second = makeClearFile(data, "second.mdb", {});
    const QString same = makeClearFile(data, "same.mdb", {});
    const QString sealed =
        createVault(first, Master)->seal(QStringLiteral("First-File-Only-4"), Own);
    createVault(second, QStringLiteral("Other-Master-6"));
    createVault(same, Master);

    QVERIFY(!unlockVault(second, Master));
    std::unique_ptr<Vault> other = unlockVault(second, QStringLiteral("Other-Master-6"));
    QVERIFY(other);
    QCOMPARE(other->open(sealed, Own), std::optional<QString>());
    // The same master password on another file still gives that file a key of its own.
    std::unique_ptr<Vault> sameMaster = unlockVault(same, Master);
    QVERIFY(sameMaster);
    QCOMPARE(sameMaster->open(sealed, Own), std::optional<QString>());
}

void TestVault::createSealsExistingPasswords()
{
    TestData data;
    const QVector<Entry> entries{
        {"mail.example.org", "ann", "Correct-Horse-7781"},
        {"bank.example.org", "ann", QStringLiteral("Gr\u00fc\u00dfe-\u6f22\u5b57-9")},
        {"long.example.org", "bob", QString(6000, u'L') + QStringLiteral("-Long-Tail-31")},
        {"same.example.org", "ann", "Correct-Horse-7781"},
        {"empty.example.org", "cid", QString()},
        {"null.example.org", "dee", std::nullopt},
        {"prefix.example.org", "eve", "dmv1:Looks-Sealed-But-Is-Not"},
    };
    const QString path = makeClearFile(data, "pass.mdb", entries);
    {
        // An older tool that left a deleted entry in the file's free pages: a long one, so that
        // more pages are freed than sealing takes up again.
        store::Connection db = store::Connection::open(path);
        db.exec("PRAGMA secure_delete = OFF");
        db.exec("INSERT INTO PASS VALUES('gone.example.org', 'gus', "
                "replace(hex(zeroblob(1200)), '00', 'Deleted-Secret-4242'))");
        db.exec("DELETE FROM PASS WHERE site = 'gone.example.org'");
    }
    const QStringList clear{"Correct-Horse-7781", QStringLiteral("Gr\u00fc\u00dfe-\u6f22\u5b57-9"),
                            "-Long-Tail-31", "Looks-Sealed-But-Is-Not", "Deleted-Secret-4242"};
    for (const QString& p : clear) {
        QVERIFY2(fileBytes(path).contains(p.toUtf8()), qPrintable(p));
    }

    std::unique_ptr<Vault> vault;
    {
        // As with an SQLite built to leave freed space as it was.
        store::Connection db = store::Connection::open(path);
        db.exec("PRAGMA secure_delete = OFF");
        vault = Vault::create(db, secret(Master), Vault::Limits::minimum());
    }
    QVERIFY(vault);

    const QByteArray bytes = fileBytes(path);
    for (const QString& p : clear) {
        QVERIFY2(!bytes.contains(p.toUtf8()), qPrintable(p));
    }
    const QVector<Entry> stored = storedEntries(path);
    QCOMPARE(stored.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(stored[i].site, entries[i].site);
        QCOMPARE(stored[i].user, entries[i].user);
    }
    const auto entryOf = [&](int i) { return Vault::Entry{*entries[i].site, *entries[i].user}; };
    for (int i : {0, 1, 2, 3, 4, 6}) {
        QVERIFY(stored[i].password->startsWith(Vault::SealedPrefix));
        QCOMPARE(vault->open(*stored[i].password, entryOf(i)), entries[i].password);
    }
    // Each value is sealed for its own entry: equal passwords of two entries do not open for
    // each other.
    QVERIFY(stored[0].password != stored[3].password);
    QCOMPARE(vault->open(*stored[0].password, entryOf(3)), std::optional<QString>());
    QCOMPARE(stored[5].password, Value());
    QCOMPARE(unlockVault(path, Master)->open(*stored[2].password, entryOf(2)), entries[2].password);
}

void TestVault::createRefused_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("master");
    QTest::addColumn<qulonglong>("ops");
    QTest::newRow("file has a vault in other letter case")
        << "CREATE TABLE VAULT(x)" << Master << qulonglong(Vault::Limits::minimum().ops);
    QTest::newRow("empty master password")
        << QString() << QString() << qulonglong(Vault::Limits::minimum().ops);
    QTest::newRow("no passes") << QString() << Master << qulonglong(0);
    QTest::newRow("store refuses the second entry")
        << "CREATE TABLE P2(site TEXT, user TEXT, password TEXT "
           "CHECK(site <> 'two' OR substr(password, 1, 5) <> 'dmv2:')); "
           "INSERT INTO P2 SELECT * FROM PASS; DROP TABLE PASS; ALTER TABLE P2 RENAME TO PASS"
        << Master << qulonglong(Vault::Limits::minimum().ops);
    QTest::newRow("a value sealed already, its key missing")
        << "INSERT INTO PASS VALUES('three', 'cy', 'dmv2:' || "
           "replace(hex(zeroblob(48)), '0', 'A'))"
        << Master << qulonglong(Vault::Limits::minimum().ops);
    QTest::newRow("a trigger on the password table")
        << "CREATE TRIGGER watch AFTER UPDATE ON PASS BEGIN SELECT 1; END" << Master
        << qulonglong(Vault::Limits::minimum().ops);
    QTest::newRow("a password stored as bytes that are no text")
        << "UPDATE PASS SET password = x'80ff' WHERE site = 'two'" << Master
        << qulonglong(Vault::Limits::minimum().ops);
}

void TestVault::createRefused()
{
    QFETCH(QString, setup);
    QFETCH(QString, master);
    QFETCH(qulonglong, ops);
    TestData data;
    const QVector<Entry> entries{{"one", "ann", "Refused-First-11"},
                                 {"two", "bob", "Refused-Second-12"}};
    const QString path = makeClearFile(data, "pass.mdb", entries);
    if (!setup.isEmpty()) {
        data.exec("pass.mdb", setup);
    }
    const int tables = vaultTables(path);
    const QVector<Entry> before = storedEntries(path);

    store::Connection db = store::Connection::open(path);
    try {
        (void)Vault::create(db, secret(master), {ops, Vault::Limits::minimum().mem});
        QFAIL("the vault was made");
    } catch (const store::StoreError& e) {
        for (const QString& s :
             {QStringLiteral("Refused-First-11"), QStringLiteral("Refused-Second-12"), Master}) {
            QVERIFY2(!e.text().contains(s), qPrintable(e.text()));
        }
    }
    // All or nothing: the first entry, sealed before the second was refused, is clear again.
    QCOMPARE(storedEntries(path), before);
    QCOMPARE(vaultTables(path), tables);
}

void TestVault::rowIdsSurviveSealing()
{
    TestData data;
    const QString path = data.path("both.mdb");
    // Tables as the stock sqlite3 tool makes them: no index, no integer key, gaps in the row ids.
    data.exec("both.mdb", "CREATE TABLE WWW(Name, Address, Description); "
                          "CREATE TABLE PASS(site, user, password); "
                          "INSERT INTO WWW(rowid, Name) VALUES(3, 'C'), (7, 'E'), (20, 'K'); "
                          "INSERT INTO PASS(rowid, site, user, password) "
                          "VALUES(5, 'a', 'ann', 'Gap-Pass-1'), (9, 'b', 'bob', 'Gap-Pass-2'); "
                          // Tables the program cannot index: a full-text table and its own.
                          "CREATE VIRTUAL TABLE notes USING fts5(body); "
                          "INSERT INTO notes VALUES('kept as it is')");
    const auto rows = [&](const char* sql) {
        QStringList all;
        store::Connection db = store::Connection::open(path);
        store::Statement st = db.prepare(QString::fromLatin1(sql));
        while (st.step()) {
            all << st.text(0).value_or("") + u'=' + st.text(1).value_or("");
        }
        return all;
    };
    const QStringList sites = rows("SELECT rowid, Name FROM WWW ORDER BY rowid");
    const QStringList entries = rows("SELECT rowid, site FROM PASS ORDER BY rowid");
    QCOMPARE(sites, QStringList({"3=C", "7=E", "20=K"}));

    std::unique_ptr<Vault> vault = createVault(path, Master);
    QCOMPARE(rows("SELECT rowid, Name FROM WWW ORDER BY rowid"), sites);
    QCOMPARE(rows("SELECT rowid, site FROM PASS ORDER BY rowid"), entries);
    // The indexes that kept them are gone again.
    QCOMPARE(data.queryValue("both.mdb", "SELECT count(*) FROM sqlite_schema WHERE type = 'index' "
                                         "AND name LIKE 'drovemark%'"),
             Value("0"));
    QCOMPARE(data.queryValue("both.mdb", "SELECT body FROM notes WHERE notes MATCH 'kept'"),
             Value("kept as it is"));
    QCOMPARE(vault->open(*data.queryValue("both.mdb", "SELECT password FROM PASS WHERE rowid = 9"),
                         {"b", "bob"}),
             std::optional<QString>("Gap-Pass-2"));
}

void TestVault::sealingMakesNoTemporaryFile()
{
#ifndef Q_OS_LINUX
    QSKIP("watches the temporary folder with inotify");
#else
    TestData data;
    QVector<Entry> entries;
    for (int i = 0; i < 400; ++i) {
        entries.append({QStringLiteral("site%1.example").arg(i), "ann",
                        QStringLiteral("Temp-Spill-%1-").arg(i) + QString(200, u'x')});
    }
    const QString path = makeClearFile(data, "pass.mdb", entries);
    // SQLite's temporary files go to its temporary folder; they are deleted as soon as they are
    // made, so the folder is watched for them being made at all.
    QTemporaryDir temporary;
    char* const previous = sqlite3_temp_directory;
    sqlite3_temp_directory = sqlite3_mprintf("%s", temporary.path().toUtf8().constData());
    const auto restore = qScopeGuard([previous] {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = previous;
    });
    const int watch = inotify_init1(IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(inotify_add_watch(watch, temporary.path().toUtf8().constData(), IN_CREATE) >= 0);

    // A page cache of two pages, so that SQLite must spill what it rebuilds.
    {
        store::Connection db = store::Connection::open(path);
        db.exec("PRAGMA cache_size = 2");
        QVERIFY(Vault::create(db, secret(Master), Vault::Limits::minimum()));
    }
    char events[4096];
    QCOMPARE(::read(watch, events, sizeof events), ssize_t(-1));
    // The same rebuild, not told to keep its temporary storage in memory, spills to the folder.
    data.exec("pass.mdb", "PRAGMA cache_size = 2; VACUUM");
    QVERIFY(::read(watch, events, sizeof events) > 0);
#endif
}

void TestVault::navigatorSealsWritesAndOpensReads()
{
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {});
    createVault(path, Master);
    {
        PasswordTab tab(path, Master);
        tab.nav.refresh();
        {
            // As the Add Password dialog writes an entry.
            store::Recordset& rs = tab.nav.recordset();
            rs.addNew();
            rs.setValue("Site", QStringLiteral("shop.example.org"));
            rs.setValue("User", QStringLiteral("ann"));
            rs.setValue("Password", QStringLiteral("Typed-In-Clear-77"));
            rs.update();
        }
        tab.nav.refresh();
        QCOMPARE(tab.password.text(), QStringLiteral("Typed-In-Clear-77"));
        QVERIFY(!tab.nav.recordset().isUnreadable("password"));

        tab.password.selectAll();
        QTest::keyClicks(&tab.password, "Edited-In-Box-78");
        QVERIFY(tab.nav.saveEdits());
        tab.nav.closeDatabase();
    }
    const Value stored = data.queryValue("pass.mdb", "SELECT password FROM PASS");
    QVERIFY(stored && stored->startsWith(Vault::SealedPrefix));
    QCOMPARE(data.queryValue("pass.mdb", "SELECT site FROM PASS"), Value("shop.example.org"));
    const QByteArray bytes = fileBytes(path);
    QVERIFY(!bytes.contains("Typed-In-Clear-77"));
    QVERIFY(!bytes.contains("Edited-In-Box-78"));

    PasswordTab again(path, Master);
    again.nav.refresh();
    QCOMPARE(again.password.text(), QStringLiteral("Edited-In-Box-78"));
}

void TestVault::unreadableValueIsKeptOnEdit_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("sealed under another key")
        << ownVault().seal(QStringLiteral("Other-Key-13"), {"site", "ann"});
    QTest::newRow("damaged") << flipByte(ownVault().seal(QStringLiteral("x"), {"site", "ann"}), 30);
    QTest::newRow("clear text from another tool") << QStringLiteral("Left-Clear-14");
}

void TestVault::unreadableValueIsKeptOnEdit()
{
    QFETCH(QString, stored);
    TestData data;
    const QString path = makeClearFile(data, "pass.mdb", {});
    createVault(path, Master);
    data.exec("pass.mdb",
              QStringLiteral("INSERT INTO PASS VALUES('site', 'ann', '%1')").arg(stored));

    PasswordTab tab(path, Master);
    QSignalSpy unreadable(&tab.nav, &store::RecordNavigator::fieldUnreadable);
    tab.nav.refresh();
    QCOMPARE(tab.password.text(), QString());
    QVERIFY(tab.nav.recordset().isUnreadable("password"));
    QCOMPARE(unreadable.size(), 1);
    QCOMPARE(unreadable.at(0).at(0).toString(), QStringLiteral("password"));

    tab.user.selectAll();
    QTest::keyClicks(&tab.user, "bob");
    QVERIFY(tab.nav.saveEdits());
    QCOMPARE(data.queryValue("pass.mdb", "SELECT user FROM PASS"), Value("bob"));
    QCOMPARE(data.queryValue("pass.mdb", "SELECT password FROM PASS"), Value(stored));

    // A password the user types does replace it.
    QTest::keyClicks(&tab.password, "Typed-Anew-15");
    QVERIFY(tab.nav.saveEdits());
    tab.nav.refresh();
    QCOMPARE(tab.password.text(), QStringLiteral("Typed-Anew-15"));
    QVERIFY(!tab.nav.recordset().isUnreadable("password"));
}

QTEST_MAIN(TestVault)
#include "tst_vault.moc"
