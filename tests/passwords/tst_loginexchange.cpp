#include "CsvReader.h"
#include "Database.h"
#include "LoginTransfer.h"
#include "MainWindow.h"
#include "OwnerOnlyFile.h"
#include "PasswordFiles.h"
#include "PasswordPane.h"
#include "ProgramRun.h"
#include "RecordNavigator.h"
#include "SiteFixture.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

using passfile::Entry;

namespace {

const QString Master = QStringLiteral("master of keys");

QString fixture(const char* name)
{
    return QStringLiteral(EXCHANGE_FILES "/") + QLatin1String(name);
}

// The vault of a password file, opened under the master password, as the importer is handed it.
struct OpenFile
{
    std::unique_ptr<store::Database> database;
    std::unique_ptr<passwords::Vault> vault;

    explicit OpenFile(const QString& path, const QString& master = Master)
        : database(store::Database::open(path)),
          vault(passwords::Vault::unlock(database->connection(),
                                         passwords::SecureBytes::fromUtf8(master)))
    {
    }
    exchange::Sealer sealer() const
    {
        return [this](const QString& plain, const QString& site, const QString& user) {
            return vault->seal(plain, {site, user});
        };
    }
    exchange::Opener opener() const
    {
        return [this](const QString& stored, const QString& site, const QString& user) {
            return vault->open(stored, {site, user});
        };
    }
    exchange::ImportReport import(const QString& csv, const exchange::Progress& progress = {})
    {
        return exchange::importLogins(*database, exchange::readLoginCsv(exchange::readFile(csv)),
                                      sealer(), opener(), progress);
    }
};

QString skippedText(const exchange::ImportReport& report)
{
    return report.skippedLines().join(u'\n');
}

QString entriesText(const QVector<Entry>& entries)
{
    QStringList lines;
    for (const Entry& e : entries) {
        lines << QStringLiteral("%1 | %2 | %3").arg(e.site, e.user, e.password);
    }
    return lines.join(u'\n');
}

// No clear password anywhere in the file's bytes, nor in a journal left beside it.
bool holdsNoClearText(const QString& path, const QStringList& secrets)
{
    for (const QString& file :
         {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal")}) {
        const QByteArray bytes = passfile::bytes(file);
        for (const QString& secret : secrets) {
            if (bytes.contains(secret.toUtf8())) {
                return false;
            }
        }
    }
    return true;
}

// The values of some columns of a CSV file, named as its first line names them: for each
// record after the first, its fields in the order of the names.
QList<QStringList> columns(const QString& path, const QStringList& names)
{
    const auto records = exchange::readCsv(exchange::readFile(path)).records;
    QList<QStringList> rows;
    if (records.empty()) {
        return rows;
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        QStringList row;
        for (const QString& name : names) {
            row << records[r].fields.value(records.front().fields.indexOf(name));
        }
        rows << row;
    }
    return rows;
}

bool ownerOnly(const QString& path)
{
    return QFileInfo(path).permissions() == (QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
}

} // namespace

class LoginExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    void importSealsEveryPassword_data();
    void importSealsEveryPassword();
    void importTwiceAddsNothing();
    void cancelRollsBack();
    void rowLongerThanStoredIsSkipped();
    void exportThenImportGivesTheSameRows();
    void addressesSurviveARoundTrip_data();
    void addressesSurviveARoundTrip();
    void menuImportAndExport();
    void commandLine_data();
    void commandLine();
};

void LoginExchangeTest::importSealsEveryPassword_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("notKept");
    QTest::newRow("password manager: BOM, CRLF, quotes and line breaks")
        << fixture("password-manager.csv")
        << QStringLiteral("old.example | old | kept\n"
                          "https://mail.example.com/login | ann@example.com | Tr0ub4dor&3\n"
                          "https://bank.example/ | ann | p,a\"ss\r\nword\n"
                          "Router | admin | r0uter!")
        << QStringLiteral("line 7: : no address and no title to name the site by\n"
                          "line 8: https://mail.example.com/login: the same log-in comes earlier "
                          "in the file")
               .replace(QStringLiteral("line 7: : "), QStringLiteral("line 7: nobody: "))
        << QStringList{QStringLiteral("Tr0ub4dor&3"), QStringLiteral("r0uter!"),
                       QStringLiteral("p,a\"ss\r\nword")}
        << 3 << QStringLiteral("Not kept: titles (2), notes (3), groups (3).");
    QTest::newRow("browser with name and note")
        << fixture("browser-logins.csv")
        << QStringLiteral("old.example | old | kept\n"
                          "https://example.com/ | bob | hunter2\n"
                          "https://shop.example:8443/cart | bob | s p a c e ")
        << QStringLiteral("line 4: https://broken.example/: unreadable row: fewer fields than the "
                          "first line names")
        << QStringList{QStringLiteral("hunter2"), QStringLiteral("s p a c e ")} << 2
        << QStringLiteral("Not kept: titles (1).");
}

void LoginExchangeTest::importSealsEveryPassword()
{
    QFETCH(QString, csv);
    QFETCH(QString, entries);
    QFETCH(QString, skipped);
    QFETCH(QStringList, secrets);
    QFETCH(int, added);
    QFETCH(QString, notKept);
    TestData data;
    const QString path = passfile::make(
        data, QStringLiteral("pass.mdb"),
        {{QStringLiteral("old.example"), QStringLiteral("old"), QStringLiteral("kept")}}, Master);
    {
        OpenFile file(path);
        const auto report = file.import(csv);
        QCOMPARE(skippedText(report), skipped);
        QCOMPARE(report.added, qint64(added));
        QCOMPARE(report.notKeptLine(), notKept);
    }
    // Each password opens for its own entry under the master password, and no byte of the
    // file holds one in the clear.
    QCOMPARE(entriesText(passfile::opened(path, Master)), entries);
    QVERIFY(holdsNoClearText(path, secrets));
}

void LoginExchangeTest::importTwiceAddsNothing()
{
    TestData data;
    const QString path = passfile::make(data, QStringLiteral("pass.mdb"), {}, Master);
    OpenFile file(path);
    QCOMPARE(file.import(fixture("browser-logins.csv")).added, 2);
    const auto again = file.import(fixture("browser-logins.csv"));
    QCOMPARE(again.added, 0);
    // What was skipped lost nothing of its own.
    QCOMPARE(again.notKeptLine(), QString());
    QCOMPARE(skippedText(again),
             QStringLiteral("line 2: https://example.com/: the same log-in is in the list already\n"
                            "line 3: https://shop.example:8443/cart: the same log-in is in the "
                            "list already\n"
                            "line 4: https://broken.example/: unreadable row: fewer fields than "
                            "the first line names"));
    QCOMPARE(passfile::count(data, QStringLiteral("pass.mdb")), 2);
}

void LoginExchangeTest::cancelRollsBack()
{
    TestData data;
    const QString path = passfile::make(
        data, QStringLiteral("pass.mdb"),
        {{QStringLiteral("old.example"), QStringLiteral("old"), QStringLiteral("kept")}}, Master);
    QByteArray csv = "url,username,password\n";
    for (int i = 0; i < 1000; ++i) {
        csv += QStringLiteral("https://%1.example/,u%1,p%1\n").arg(i).toUtf8();
    }
    exchange::writeFile(data.path(QStringLiteral("many.csv")), csv);
    OpenFile file(path);
    int calls = 0;
    const auto report = file.import(data.path(QStringLiteral("many.csv")),
                                    [&calls](qint64, qint64) { return ++calls < 3; });
    QVERIFY(report.cancelled);
    QCOMPARE(passfile::count(data, QStringLiteral("pass.mdb")), 1);
}

void LoginExchangeTest::rowLongerThanStoredIsSkipped()
{
    TestData data;
    const QString path = passfile::make(data, QStringLiteral("pass.mdb"), {}, Master);
    const QByteArray longPassword(7 * 1024 * 1024, 'p');
    const QByteArray longSite = "Long" + QByteArray(9 * 1024 * 1024, 'a');
    exchange::writeFile(data.path(QStringLiteral("long.csv")),
                        "url,username,password\nFirst,ann,one\nBig,bob," + longPassword + "\n" +
                            longSite + ",cy,three\nLast,dee,four\n");
    OpenFile file(path);
    const auto report = file.import(data.path(QStringLiteral("long.csv")));
    QCOMPARE(skippedText(report), QStringLiteral("line 3: Big: longer than this program stores\n"
                                                 "line 4: Long%1…: longer than this program stores")
                                      .arg(QString(56, u'a')));
    QCOMPARE(report.added, 2);
    QCOMPARE(entriesText(passfile::opened(path, Master)),
             QStringLiteral("First | ann | one\nLast | dee | four"));
}

void LoginExchangeTest::exportThenImportGivesTheSameRows()
{
    const QVector<Entry> entries{
        {QStringLiteral("mail.example.com"), QStringLiteral("ann"), QStringLiteral("a,b\"c\r\nd")},
        {QStringLiteral("bänk.example"), QStringLiteral("Ünï"), QStringLiteral(" pädded ")},
        {QStringLiteral("My Router"), QString(), QStringLiteral("=cmd|' /C calc'!A0")},
        {QStringLiteral("http://192.168.1.1:8080/admin"), QStringLiteral("admin"),
         QStringLiteral("r")},
        {QStringLiteral("android://Abc123_-xyz==@com.example.app/"), QStringLiteral("ann"),
         QStringLiteral("a")},
    };
    TestData data;
    const QString from = passfile::make(data, QStringLiteral("from.mdb"), entries, Master);
    const QString into = passfile::make(data, QStringLiteral("into.mdb"), {}, Master);
    const QString csv = data.path(QStringLiteral("logins.csv"));
    // A file in the way, readable by everyone: the export takes its place, owner-only.
    exchange::writeFile(csv, "old");
    QFile::setPermissions(csv, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadOther | QFileDevice::ReadGroup);
    {
        OpenFile file(from);
        qint64 unreadable = -1;
        const auto logins = exchange::readLogins(*file.database, file.opener(), &unreadable);
        QCOMPARE(unreadable, 0);
        exchange::writeOwnerOnly(csv, exchange::writeLoginCsv(logins));
    }
    QVERIFY(ownerOnly(csv));
    QCOMPARE(
        QDir(data.dir()).entryList({QStringLiteral(".logins.csv*")}, QDir::Hidden | QDir::Files),
        QStringList());
    OpenFile file(into);
    const auto report = file.import(csv);
    QVERIFY2(report.skipped.isEmpty(), qPrintable(skippedText(report)));
    QCOMPARE(report.notKeptLine(), QString());
    QCOMPARE(entriesText(passfile::opened(into, Master)), entriesText(entries));
}

void LoginExchangeTest::addressesSurviveARoundTrip_data()
{
    QTest::addColumn<QString>("csv");
    // The columns of the file for the address, user, password and title.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("notKept");
    QTest::newRow("browser layout")
        << fixture("browser-addresses.csv")
        << QStringList{QStringLiteral("url"), QStringLiteral("username"),
                       QStringLiteral("password"), QStringLiteral("name")}
        << 10 << QStringLiteral("Not kept: titles (1), notes (1).");
    QTest::newRow("password-manager layout")
        << fixture("password-manager-addresses.csv")
        << QStringList{QStringLiteral("URL"), QStringLiteral("Username"),
                       QStringLiteral("Password"), QStringLiteral("Title")}
        << 7 << QStringLiteral("Not kept: titles (4), groups (7), notes (2).");
}

// A browser reading the export attaches each password to the origin it came from: every
// address is written back byte for byte, and a log-in that had none has its title as the name
// and no address.
void LoginExchangeTest::addressesSurviveARoundTrip()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, names);
    QFETCH(int, rows);
    QFETCH(QString, notKept);
    TestData data;
    const QString path = passfile::make(data, QStringLiteral("pass.mdb"), {}, Master);
    const QString out = data.path(QStringLiteral("out.csv"));
    {
        OpenFile file(path);
        const auto report = file.import(csv);
        QVERIFY2(report.skipped.isEmpty(), qPrintable(skippedText(report)));
        QCOMPARE(report.added, qint64(rows));
        QCOMPARE(report.notKeptLine(), notKept);
        qint64 unreadable = -1;
        const auto logins = exchange::readLogins(*file.database, file.opener(), &unreadable);
        exchange::writeOwnerOnly(out, exchange::writeLoginCsv(logins));
    }
    const QList<QStringList> given = columns(csv, names);
    QList<QStringList> expected;
    for (const QStringList& row : given) {
        const bool noAddress = row[0].isEmpty();
        expected << QStringList{row[0], row[1], row[2], noAddress ? row[3] : row[0]};
    }
    QCOMPARE(given.size(), rows);
    QCOMPARE(columns(out, {QStringLiteral("url"), QStringLiteral("username"),
                           QStringLiteral("password"), QStringLiteral("name")}),
             expected);
}

void LoginExchangeTest::menuImportAndExport()
{
    SiteFixture f;
    QVERIFY(f.start(QStringList{QStringLiteral("Alpha")}));
    f.main().showTab(Tab::Passwords);
    f.desktop.queueFile(fixture("browser-logins.csv"));
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action("mnuImportLogins")->trigger();
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.reports.value(0).title, QStringLiteral("Import Log-ins"));
    QCOMPARE(f.desktop.reports.value(0).text,
             QStringLiteral("Not kept: titles (1).\n2 log-ins added, 1 skipped:\n"
                            "line 4: https://broken.example/: unreadable row: fewer fields than "
                            "the first line names"));
    // The tab shows the first of the new entries.
    QCOMPARE(f.main().findChild<QLineEdit*>(QStringLiteral("Text5"))->text(),
             QStringLiteral("https://example.com/"));
    QVERIFY(holdsNoClearText(f.data.path(QStringLiteral("pass.mdb")), {QStringLiteral("hunter2")}));

    // Export asks first, No the default; No writes nothing and asks for no file.
    const QString csv = f.data.path(QStringLiteral("out.csv"));
    f.desktop.clear();
    f.desktop.queueAnswer(platform::Answer::No);
    f.main().action("mnuExportLogins")->trigger();
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.messages.value(0).text,
             QStringLiteral("The file will hold your passwords in the clear. Export anyway?"));
    QCOMPARE(f.desktop.messages.value(0).style, platform::Style::YesNo |
                                                    platform::Style::Exclamation |
                                                    platform::Style::SecondDefault);
    QVERIFY(f.desktop.fileDialogs.isEmpty());

    f.desktop.clear();
    f.desktop.queueAnswer(platform::Answer::Yes);
    f.desktop.queueFile(csv);
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action("mnuExportLogins")->trigger();
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.messages.value(1).text,
             QStringLiteral("2 log-ins exported to %1.").arg(csv));
    QVERIFY(ownerOnly(csv));
    QCOMPARE(exchange::readFile(csv),
             QByteArray("name,url,username,password\r\n"
                        "https://example.com/,https://example.com/,bob,hunter2\r\n"
                        "https://shop.example:8443/cart,https://shop.example:8443/cart,bob,"
                        "\"s p a c e \"\r\n"));
}

void LoginExchangeTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("withVault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString csv = fixture("browser-logins.csv");
    QTest::newRow("import, the master password on standard input")
        << QStringList{QStringLiteral("--import-logins"), csv, QStringLiteral("--password-stdin")}
        << (Master + u'\n').toUtf8() << true << 0
        << QStringLiteral("Not kept: titles (1).\nImported 2 log-ins from %1 into <dir>/pass.mdb; "
                          "1 skipped.\n")
               .arg(csv)
        << QStringLiteral("%1: line 4: https://broken.example/: unreadable row").arg(csv);
    QTest::newRow("import, a wrong master password")
        << QStringList{QStringLiteral("--import-logins"), csv, QStringLiteral("--password-stdin")}
        << QByteArray("not it\n") << true << 1 << QString()
        << QStringLiteral("Import of %1 failed: The master password is wrong.").arg(csv);
    QTest::newRow("import into a file without a vault: the password becomes its master password")
        << QStringList{QStringLiteral("--import-logins"), csv, QStringLiteral("--password-stdin")}
        << (Master + u'\n').toUtf8() << false << 0
        << QStringLiteral("Not kept: titles (1).\nImported 2 log-ins from %1 into <dir>/pass.mdb; "
                          "1 skipped.\n")
               .arg(csv)
        << QString();
    QTest::newRow("import into a file without a vault: a weak password, no terminal to ask on")
        << QStringList{QStringLiteral("--import-logins"), csv, QStringLiteral("--password-stdin")}
        << QByteArray("password\n") << false << 1 << QString()
        << QStringLiteral("Import of %1 failed: The master password is weak: it is based on a "
                          "dictionary word; give --weak-password-ok to use it anyway.")
               .arg(csv);
    QTest::newRow("import into a file without a vault: a weak password with --weak-password-ok")
        << QStringList{QStringLiteral("--import-logins"), csv, QStringLiteral("--password-stdin"),
                       QStringLiteral("--weak-password-ok")}
        << QByteArray("password\n") << false << 0
        << QStringLiteral("Not kept: titles (1).\nImported 2 log-ins from %1 into <dir>/pass.mdb; "
                          "1 skipped.\n")
               .arg(csv)
        << QString();
    QTest::newRow("import without a terminal nor --password-stdin")
        << QStringList{QStringLiteral("--import-logins"), csv} << QByteArray() << true << 1
        << QString()
        << QStringLiteral("Import of %1 failed: There is no terminal to ask the master password "
                          "on; give it on standard input with --password-stdin.")
               .arg(csv);
    QTest::newRow("export with --yes")
        << QStringList{QStringLiteral("--export-logins"), QStringLiteral("<dir>/out.csv"),
                       QStringLiteral("--password-stdin"), QStringLiteral("--yes")}
        << (Master + u'\n').toUtf8() << true << 0
        << QStringLiteral("Exported 1 log-ins from <dir>/pass.mdb to <dir>/out.csv.\n")
        << QString();
    QTest::newRow("export without --yes and no terminal to ask on")
        << QStringList{QStringLiteral("--export-logins"), QStringLiteral("<dir>/out.csv"),
                       QStringLiteral("--password-stdin")}
        << (Master + u'\n').toUtf8() << true << 1 << QString()
        << QStringLiteral("Export to <dir>/out.csv failed: The file would hold the passwords in "
                          "the clear; give --yes to export them anyway.");
    QTest::newRow("a CSV file of another kind")
        << QStringList{QStringLiteral("--import-logins"), fixture("browser-export.html"),
                       QStringLiteral("--password-stdin")}
        << (Master + u'\n').toUtf8() << true << 1 << QString()
        << QStringLiteral("Import of %1 failed: The first line of the file does not name")
               .arg(fixture("browser-export.html"));
}

void LoginExchangeTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, withVault);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    TestData data;
    const QVector<Entry> before{
        {QStringLiteral("old.example"), QStringLiteral("old"), QStringLiteral("kept")}};
    const QString path = passfile::make(data, QStringLiteral("pass.mdb"), before,
                                        withVault ? std::optional<QString>(Master) : std::nullopt);
    data.makeSites(QStringLiteral("www.mdb"), {});
    for (QString& a : arguments) {
        a.replace(QStringLiteral("<dir>"), data.dir());
    }
    const QByteArray fileBefore = passfile::bytes(path);
    const ProgramRun run =
        ProgramRun::run(QStringLiteral(DROVEMARK_PROGRAM), arguments, data.dir(), input);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString(out).replace(QStringLiteral("<dir>"), data.dir()));
    QVERIFY2(run.err.startsWith(QString(err).replace(QStringLiteral("<dir>"), data.dir())),
             qPrintable(run.err));
    // A file without a vault that was refused one is left as it was.
    if (exitCode != 0 && !withVault) {
        QCOMPARE(passfile::bytes(path), fileBefore);
    }
    // Whatever was done, every password of the file opens under the master password (the one
    // given, where the file got its first) and none is in the clear.
    const QString master =
        exitCode == 0 && !withVault ? QString::fromUtf8(input).chopped(1) : Master;
    if (exitCode == 0 || withVault) {
        const QVector<Entry> after = passfile::opened(path, master);
        QVERIFY(after.size() >= 1);
        QCOMPARE(after[0], before[0]);
        QVERIFY(holdsNoClearText(path, {QStringLiteral("kept"), QStringLiteral("hunter2")}));
    }
    if (arguments.first() == QLatin1String("--export-logins")) {
        const QString csv = data.path(QStringLiteral("out.csv"));
        QCOMPARE(QFile::exists(csv), exitCode == 0);
        if (exitCode == 0) {
            QVERIFY(ownerOnly(csv));
            QCOMPARE(exchange::readFile(csv), QByteArray("name,url,username,password\r\n"
                                                         "old.example,old.example,old,kept\r\n"));
        }
    }
}

QTEST_MAIN(LoginExchangeTest)
#include "tst_loginexchange.moc"
