// The log-in commands of the command line as a script runs them (no terminal, standard input
// given): what they refuse to take as a master password, which question each flag answers, and
// the password file left readable by its owner alone.
#include "PasswordFiles.h"
#include "ProgramRun.h"

#include <QFileInfo>
#include <QTest>

using passfile::Entry;

namespace {

const QString Master = QStringLiteral("master of keys");
const QVector<Entry> Before{
    {QStringLiteral("old.example"), QStringLiteral("old"), QStringLiteral("kept")}};

QString csvFixture()
{
    return QStringLiteral(EXCHANGE_FILES "/browser-logins.csv");
}

// A master password of that many bytes that libpwquality rates strong enough.
QByteArray longPassword(int bytes)
{
    QByteArray password;
    for (int i = 0; password.size() < bytes; ++i) {
        password += QByteArray::number(i * 7919 % 100003, 36) + "-Zq";
    }
    return password.left(bytes);
}

struct Folder
{
    TestData data;
    QString passwords;
    QByteArray bytesBefore;

    explicit Folder(bool withVault, const QString& master = Master)
        : passwords(passfile::make(data, QStringLiteral("pass.mdb"), Before,
                                   withVault ? std::optional<QString>(master) : std::nullopt))
    {
        data.makeSites(QStringLiteral("www.mdb"), {});
        bytesBefore = passfile::bytes(passwords);
    }
    ProgramRun run(QStringList arguments, const QByteArray& input)
    {
        for (QString& a : arguments) {
            a.replace(QStringLiteral("<dir>"), data.dir());
        }
        return ProgramRun::run(QStringLiteral(DROVEMARK_PROGRAM), arguments, data.dir(), input);
    }
};

} // namespace

class TestLoginCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void masterPasswordRefused_data();
    void masterPasswordRefused();
    void longestMasterPasswordIsTaken();
    void eachFlagAnswersItsOwnQuestion_data();
    void eachFlagAnswersItsOwnQuestion();
    void passwordFileBecomesOwnerOnly_data();
    void passwordFileBecomesOwnerOnly();
};

void TestLoginCommandLine::masterPasswordRefused_data()
{
    QTest::addColumn<bool>("withVault");
    QTest::addColumn<QString>("master"); // of the vault
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason");
    const QString tooLong = QStringLiteral("The master password is longer than 4096 bytes, the "
                                           "most this program reads; nothing was changed.");
    QTest::newRow("a new master password of 5,000 bytes")
        << false << Master << longPassword(5000) + '\n'
        << tooLong;
    // Cut to its first 4,096 bytes, it would open the file.
    QTest::newRow("the vault's master password with a byte more")
        << true << QString::fromLatin1(longPassword(4096)) << longPassword(4096) + "X\n"
        << tooLong;
    const QString notText = QStringLiteral("The master password is not UTF-8 text, so no window of "
                                           "the program could take it; nothing was changed.");
    QTest::newRow("a new master password with a byte that is no UTF-8")
        << false << Master << QByteArray("Str0ng-\xff-Passphrase 77\n") << notText;
    QTest::newRow("a new master password with a UTF-16 surrogate in UTF-8")
        << false << Master << QByteArray("Str0ng-\xed\xa0\x80-Passphrase 77\n") << notText;
    QTest::newRow("a new master password in Latin-1")
        << false << Master << QByteArray("Str\xf6ng-P\xe4ssphrase 77\n") << notText;
}

// Refused with the reason, exit status 1, the file left byte for byte as it was.
void TestLoginCommandLine::masterPasswordRefused()
{
    QFETCH(bool, withVault);
    QFETCH(QString, master);
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    Folder folder(withVault, master);
    const ProgramRun run =
        folder.run({QStringLiteral("--import-logins"), csvFixture(),
                    QStringLiteral("--password-stdin"), QStringLiteral("--weak-password-ok")},
                   input);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err.trimmed(),
             QStringLiteral("Import of %1 failed: %2").arg(csvFixture(), reason));
    QCOMPARE(passfile::bytes(folder.passwords), folder.bytesBefore);
}

// The longest line read is a whole master password, and the file opens under it.
void TestLoginCommandLine::longestMasterPasswordIsTaken()
{
    Folder folder(false);
    const QByteArray master = longPassword(4096);
    const ProgramRun run =
        folder.run({QStringLiteral("--import-logins"), csvFixture(),
                    QStringLiteral("--password-stdin"), QStringLiteral("--weak-password-ok")},
                   master + "\r\n");
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(passfile::opened(folder.passwords, QString::fromUtf8(master)).value(0), Before[0]);
}

void TestLoginCommandLine::eachFlagAnswersItsOwnQuestion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withVault");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err"); // empty: done
    const QStringList import{QStringLiteral("--import-logins"), csvFixture(),
                             QStringLiteral("--password-stdin")};
    const QStringList exportTo{QStringLiteral("--export-logins"), QStringLiteral("<dir>/out.csv"),
                               QStringLiteral("--password-stdin")};
    const QString weak = QStringLiteral("Import of %1 failed: The master password is weak: it is "
                                        "based on a dictionary word; give --weak-password-ok to "
                                        "use it anyway.")
                             .arg(csvFixture());
    QTest::newRow("a weak new master password with --yes is still refused")
        << import + QStringList{QStringLiteral("--yes")} << false << QByteArray("password\n")
        << weak;
    QTest::newRow("a weak new master password with --weak-password-ok")
        << import + QStringList{QStringLiteral("--weak-password-ok")} << false
        << QByteArray("password\n") << QString();
    QTest::newRow("export with --weak-password-ok but without --yes")
        << exportTo + QStringList{QStringLiteral("--weak-password-ok")} << true
        << (Master + u'\n').toUtf8()
        << QStringLiteral("Export to <dir>/out.csv failed: The file would hold the passwords in "
                          "the clear; give --yes to export them anyway.");
}

void TestLoginCommandLine::eachFlagAnswersItsOwnQuestion()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withVault);
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    Folder folder(withVault);
    const ProgramRun run = folder.run(arguments, input);
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == (err.isEmpty() ? 0 : 1), qPrintable(run.err));
    if (!err.isEmpty()) {
        QCOMPARE(run.err.trimmed(),
                 QString(err).replace(QStringLiteral("<dir>"), folder.data.dir()));
        QCOMPARE(passfile::bytes(folder.passwords), folder.bytesBefore);
        QVERIFY(!QFile::exists(folder.data.path(QStringLiteral("out.csv"))));
    }
}

void TestLoginCommandLine::passwordFileBecomesOwnerOnly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("import") << QStringList{QStringLiteral("--import-logins"), csvFixture(),
                                           QStringLiteral("--password-stdin")};
    QTest::newRow("export") << QStringList{
        QStringLiteral("--export-logins"), QStringLiteral("<dir>/out.csv"),
        QStringLiteral("--password-stdin"), QStringLiteral("--yes")};
}

// A file with a vault that others may read is made owner-only once it is unlocked, as the
// window does.
void TestLoginCommandLine::passwordFileBecomesOwnerOnly()
{
    QFETCH(QStringList, arguments);
    Folder folder(true);
    QVERIFY(QFile::setPermissions(folder.passwords,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const ProgramRun run = folder.run(arguments, (Master + u'\n').toUtf8());
    QVERIFY(run.finished);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(QFileInfo(folder.passwords).permissions(),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser);
}

QTEST_GUILESS_MAIN(TestLoginCommandLine)
#include "tst_logincommandline.moc"
