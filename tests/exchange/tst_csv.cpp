#include "CsvReader.h"
#include "CsvWriter.h"
#include "ExchangeError.h"
#include "LoginCsv.h"

#include <QTest>

namespace {

// Records as "line: [field|field]", one a line.
QString recordsText(const std::vector<exchange::CsvRecord>& records)
{
    QStringList lines;
    for (const auto& r : records) {
        lines << QStringLiteral("%1%2%3: [%4]")
                     .arg(r.line)
                     .arg(r.unterminated ? QStringLiteral(" unterminated") : QString(),
                          r.notText ? QStringLiteral(" not text") : QString(), r.fields.join(u'|'));
    }
    return lines.join(u'\n');
}

// The bytes of a text in UTF-16 of one byte order, after its byte-order mark.
QByteArray utf16(const QString& text, QSysInfo::Endian order)
{
    QByteArray bytes;
    for (const QChar c : QChar(0xFEFF) + text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        bytes += order == QSysInfo::LittleEndian ? low : high;
        bytes += order == QSysInfo::LittleEndian ? high : low;
    }
    return bytes;
}

QString loginsText(const exchange::LoginFile& file)
{
    QStringList lines;
    for (const auto& l : file.logins) {
        lines << QStringLiteral("%1: %2 | %3 | %4").arg(l.line).arg(l.site, l.user, l.password);
        if (!l.notKept.isEmpty()) {
            lines.last() += QStringLiteral(" (not kept: %1)").arg(l.notKept.join(u','));
        }
    }
    for (const auto& s : file.skipped) {
        lines << QStringLiteral("%1 skipped %2: %3").arg(s.line).arg(s.name, s.reason);
    }
    return lines.join(u'\n');
}

} // namespace

class CsvTest : public QObject
{
    Q_OBJECT

private slots:
    void quoting_data();
    void quoting();
    void writtenFieldsReadBack();
    void dialects_data();
    void dialects();
    void unknownHeaders_data();
    void unknownHeaders();
    void whatIsNotKept_data();
    void whatIsNotKept();
    void addressesKeptWhole_data();
    void addressesKeptWhole();
    void exportFormat();
};

void CsvTest::quoting_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("records");
    QTest::newRow("plain, LF") << QByteArray("a,b\nc,d\n") << "1: [a|b]\n2: [c|d]";
    QTest::newRow("CRLF, no final line break") << QByteArray("a,b\r\nc,d") << "1: [a|b]\n2: [c|d]";
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << "1: [a]\n2: [b]";
    QTest::newRow("comma in quotes") << QByteArray("\"a,b\",c\n") << "1: [a,b|c]";
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",x\n") << "1: [say \"hi\"|x]";
    QTest::newRow("line breaks in quotes count as lines")
        << QByteArray("\"one\r\ntwo\nthree\",x\r\nnext,y\r\n")
        << "1: [one\r\ntwo\nthree|x]\n4: [next|y]";
    QTest::newRow("empty fields and trailing comma")
        << QByteArray(",,\n\"\",x,\n") << "1: [||]\n2: [|x|]";
    QTest::newRow("blank lines give no record") << QByteArray("a\n\n\r\nb\n") << "1: [a]\n4: [b]";
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfurl,x\n") << "1: [url|x]";
    QTest::newRow("quote inside an unquoted field is a character")
        << QByteArray("a\"b,c\n") << "1: [a\"b|c]";
    QTest::newRow("unclosed quote runs to the end")
        << QByteArray("a,b\n\"open,\nrest\n") << "1: [a|b]\n2 unterminated: [open,\nrest\n]";
    // Only the field that is no text is lost; nothing is read in another encoding.
    QTest::newRow("bytes that are not UTF-8 mark their record")
        << QByteArray("caf\xe9,x\nok,\xc3\xa9\n\xed\xa0\x80\n\xc0\xaf,y\n")
        << "1 not text: [|x]\n2: [ok|é]\n3 not text: []\n4 not text: [|y]";
    QTest::newRow("a quote inside a character marks its record")
        << QByteArray("\"a\xc3\"\xa9,b\nc\n") << "1 not text: [aé|b]\n2: [c]";
    QTest::newRow("a byte-order mark after the first is a character")
        << QByteArray("a,\xef\xbb\xbf"
                      "b\n")
        << QStringLiteral("1: [a|%1b]").arg(QChar(0xFEFF));
    QTest::newRow("UTF-16 after its mark, line breaks and quotes as in UTF-8")
        << utf16(QStringLiteral("a,\"b\r\nc\"\r\n€,😀\r\n"), QSysInfo::LittleEndian)
        << "1: [a|b\r\nc]\n3: [€|😀]";
    QTest::newRow("UTF-16 with an odd byte at the end")
        << utf16(QStringLiteral("a\nb\n"), QSysInfo::BigEndian) + QByteArray("x")
        << "1: [a]\n2: [b]\n3 not text: []";
}

void CsvTest::quoting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, records);
    QCOMPARE(recordsText(exchange::readCsv(bytes).records), records);
}

void CsvTest::writtenFieldsReadBack()
{
    // The first field starts the file with the character of a byte-order mark.
    const std::vector<QStringList> records{
        {QChar(0xFEFF) + QStringLiteral("marked"), QStringLiteral("plain")},
        {QString()},
        {QStringLiteral("plain"), QString(), QStringLiteral("a,b")},
        {QStringLiteral("\"quoted\""), QStringLiteral("line\r\nbreak"), QStringLiteral(" padded ")},
        {QStringLiteral("naïve ☃"), QStringLiteral("x\"y"), QStringLiteral("cr\ronly")},
    };
    const QByteArray bytes = exchange::writeCsv(records);
    QVERIFY(bytes.endsWith("\r\n"));
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
    const auto back = exchange::readCsv(bytes).records;
    QCOMPARE(back.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        QCOMPARE(back[i].fields, records[i]);
    }
}

void CsvTest::dialects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logins");
    QTest::newRow("browser: url,username,password")
        << QByteArray("url,username,password\r\nhttps://mail.example.com/login,ann,s3cret\r\n")
        << "2: https://mail.example.com/login | ann | s3cret";
    QTest::newRow("browser with name and note")
        << QByteArray("name,url,username,password,note\n"
                      "Mail,https://mail.example.com/,ann,\"pa,ss\",\"two\nlines\"\n"
                      "Bank,https://bank.example/,bob,\"q\"\"uote\",\n")
        << "2: https://mail.example.com/ | ann | pa,ss (not kept: titles,notes)\n"
           "4: https://bank.example/ | bob | q\"uote (not kept: titles)";
    QTest::newRow("browser with its other columns, quoted")
        << QByteArray("\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\","
                      "\"guid\",\"timeCreated\"\n"
                      "\"https://shop.example:8443\",\"cy\",\"pw\",,\"https://shop.example\","
                      "\"{1}\",\"1700000000000\"\n")
        << "2: https://shop.example:8443 | cy | pw";
    QTest::newRow("password manager: Group, Title, Username, Password, URL, Notes")
        << QByteArray(
               "\xef\xbb\xbf\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\"\r\n"
               "\"Root\",\"Router\",\"admin\",\"r0uter\",\"\",\"at home\"\r\n"
               "\"Root/Web\",\"Forum\",\"dee\",\"f0rum\",\"forum.example.org/login\",\"\"\r\n"
               "\"Root\",\"\",\"nobody\",\"x\",\"\",\"\"\r\n")
        << "2: Router | admin | r0uter (not kept: notes,groups)\n"
           "3: forum.example.org/login | dee | f0rum (not kept: titles,groups)\n"
           "4 skipped nobody: no address and no title to name the site by";
    QTest::newRow("vault export: login_uri, login_username, login_password")
        << QByteArray("folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                      "login_password,login_totp\n"
                      ",,login,Git,,,0,https://git.example.com,eve,g1t,\n")
        << "2: https://git.example.com | eve | g1t (not kept: titles)";
    QTest::newRow("other spellings: Account, Login Name, Web Site")
        << QByteArray("\"Account\",\"Login Name\",\"Password\",\"Web Site\",\"Comments\"\n"
                      "\"Intranet\",\"fay\",\"1n\",\"intranet.local\",\"\"\n")
        << "2: intranet.local | fay | 1n (not kept: titles)";
    QTest::newRow("white space around an address or a title is no part of the site")
        << QByteArray("name,url,username,password\n,\" https://a.example/ \",ann,1\n"
                      "\" Router \",\"  \",bob,2\n")
        << "2: https://a.example/ | ann | 1\n3: Router | bob | 2";
    QTest::newRow("a URL with no host is the site as written")
        << QByteArray("url,username,password\nMy Bank,gil,b4nk\n") << "2: My Bank | gil | b4nk";
    // A stray byte in one row leaves every other row's text as it is.
    QTest::newRow("a row that is not UTF-8 is skipped, alone")
        << QByteArray("url,username,password\nAlpha,ann,p\xc3\xa9\nBeta,bob,x\xffy\n"
                      "Gamma,cy,\xe2\x82\xac\n")
        << "2: Alpha | ann | pé\n4: Gamma | cy | €\n3 skipped Beta: not UTF-8 text";
    QTest::newRow("UTF-16, little-endian")
        << utf16(QStringLiteral("url,username,password\r\nMy Bank,ann,pé€😀\r\n"),
                 QSysInfo::LittleEndian)
        << "2: My Bank | ann | pé€😀";
    QTest::newRow("UTF-16, big-endian, a lone surrogate skips its row")
        << utf16(QStringLiteral("url,username,password\nOne,ann,pé\nTwo,bob,x") + QChar(0xD800) +
                     QStringLiteral("y\n"),
                 QSysInfo::BigEndian)
        << "2: One | ann | pé\n3 skipped Two: not UTF-16 text";
    QTest::newRow("unreadable rows, with their lines")
        << QByteArray("url,username,password\nhttps://a.example,al\nhttps://b.example,bo,pw\n"
                      "https://c.example,cy,\"open\nnever closed\n")
        << "3: https://b.example | bo | pw\n"
           "2 skipped https://a.example: unreadable row: fewer fields than the first line names\n"
           "4 skipped https://c.example: unreadable row: a quoted field is not closed";
}

void CsvTest::dialects()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logins);
    QCOMPARE(loginsText(exchange::readLoginCsv(bytes)), logins);
}

void CsvTest::unknownHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no password column") << QByteArray("url,username\nhttps://a,b\n");
    QTest::newRow("no URL nor title column") << QByteArray("username,password\nb,c\n");
    QTest::newRow("a bookmark file") << QByteArray("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL>\n");
}

void CsvTest::unknownHeaders()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(exchange::ExchangeError, exchange::readLoginCsv(bytes));
}

void CsvTest::whatIsNotKept_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logins");
    // A browser names a log-in by its host: that name only repeats the site.
    QTest::newRow("a name that repeats the host, the address or the app")
        << QByteArray("name,url,username,password,note\n"
                      "example.com,https://www.example.com/login,a,1,\n"
                      "WWW.Example.COM,https://www.example.com/,b,2,\n"
                      "https://x.example/a,https://x.example/a,c,3,\n"
                      "com.example.app,android://K3y==@com.example.app/,d,4,\n"
                      "bücher.example,https://xn--bcher-kva.example/,e,5,\n")
        << "2: https://www.example.com/login | a | 1\n3: https://www.example.com/ | b | 2\n"
           "4: https://x.example/a | c | 3\n5: android://K3y==@com.example.app/ | d | 4\n"
           "6: https://xn--bcher-kva.example/ | e | 5";
    QTest::newRow("a name of its own, and a note")
        << QByteArray("name,url,username,password,note\n"
                      "Mail,https://mail.example.com/,a,1,\"work\nmail\"\n"
                      "example.org,https://example.com/,b,2,\n"
                      ",https://example.net/,c,3,\"  \"\n")
        << "2: https://mail.example.com/ | a | 1 (not kept: titles,notes)\n"
           "4: https://example.com/ | b | 2 (not kept: titles)\n5: https://example.net/ | c | 3";
    QTest::newRow("groups, titles and notes of a password manager")
        << QByteArray("Group,Title,Username,Password,URL,Notes\n"
                      "Root,Forum,a,1,forum.example.org/login,\n"
                      "Root/Web,forum.example.org,b,2,forum.example.org/login,x\n"
                      ",Router,c,3,,at home\n"
                      ",,d,4,https://example.com/,\n")
        << "2: forum.example.org/login | a | 1 (not kept: titles,groups)\n"
           "3: forum.example.org/login | b | 2 (not kept: notes,groups)\n"
           "4: Router | c | 3 (not kept: notes)\n5: https://example.com/ | d | 4";
    QTest::newRow("a vault's folder and notes")
        << QByteArray("folder,name,login_uri,login_username,login_password,notes\n"
                      "Work,Git,https://git.example.com,a,1,\n"
                      ",,https://b.example,b,2,n\n")
        << "2: https://git.example.com | a | 1 (not kept: titles,groups)\n"
           "3: https://b.example | b | 2 (not kept: notes)";
    QTest::newRow("grouping and extra")
        << QByteArray("url,username,password,totp,extra,name,grouping,fav\n"
                      "https://a.example,a,1,,the PIN,Alpha,Shopping,0\n")
        << "2: https://a.example | a | 1 (not kept: titles,notes,groups)";
}

void CsvTest::whatIsNotKept()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logins);
    QCOMPARE(loginsText(exchange::readLoginCsv(bytes)), logins);
}

void CsvTest::addressesKeptWhole_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("written");
    const auto same = [](const char* row, const QString& address) {
        QTest::newRow(row) << address << address;
    };
    same("a scheme, a port and a path", QStringLiteral("http://192.168.1.1:8080/admin"));
    same("an app", QStringLiteral("android://Abc123_-xyz==@com.example.app/"));
    same("an international host without a scheme", QStringLiteral("bücher.example/konto"));
    same("an international host in its ASCII form",
         QStringLiteral("https://xn--bcher-kva.example/"));
    same("a query and a fragment", QStringLiteral("https://www.example.com/a?next=%2Fhome#top"));
    same("letter case and the default port", QStringLiteral("HTTPS://Example.COM:443/Path/"));
    same("a bare host", QStringLiteral("mail.example.com"));
    same("a host and a port", QStringLiteral("localhost:3000"));
    same("an IPv6 address", QStringLiteral("http://[::1]:8080/"));
    QTest::newRow("a name, not an address") << QStringLiteral("My Bank") << QString();
    QTest::newRow("one word") << QStringLiteral("Router") << QString();
}

// A log-in keeps the address it was read with as its site, and writes it back as it came; a
// site that is no address goes to the name column alone.
void CsvTest::addressesKeptWhole()
{
    QFETCH(QString, address);
    QFETCH(QString, written);
    const exchange::LoginFile file = exchange::readLoginCsv(exchange::writeCsv(
        {{QStringLiteral("url"), QStringLiteral("username"), QStringLiteral("password")},
         {address, QStringLiteral("ann"), QStringLiteral("pw")}}));
    QCOMPARE(loginsText(file), QStringLiteral("2: %1 | ann | pw").arg(address));
    const auto back = exchange::readCsv(exchange::writeLoginCsv(file.logins)).records;
    QCOMPARE(back.size(), std::size_t(2));
    QCOMPARE(back[0].fields, QStringList({QStringLiteral("name"), QStringLiteral("url"),
                                          QStringLiteral("username"), QStringLiteral("password")}));
    QCOMPARE(back[1].fields,
             QStringList({address, written, QStringLiteral("ann"), QStringLiteral("pw")}));
}

void CsvTest::exportFormat()
{
    std::vector<exchange::Login> logins;
    logins.emplace_back(0, QStringLiteral("mail.example.com"), QStringLiteral("ann"),
                        QStringLiteral("p,w\"1"));
    logins.emplace_back(0, QStringLiteral("https://x.example/login"), QStringLiteral("bo"),
                        QStringLiteral("pw"));
    logins.emplace_back(0, QStringLiteral("My Bank"), QString(), QStringLiteral("b"));
    const QByteArray bytes = exchange::writeLoginCsv(logins);
    QCOMPARE(bytes, QByteArray("name,url,username,password\r\n"
                               "mail.example.com,mail.example.com,ann,\"p,w\"\"1\"\r\n"
                               "https://x.example/login,https://x.example/login,bo,pw\r\n"
                               "My Bank,,,b\r\n"));
    // Read back, each site is the one written.
    const exchange::LoginFile back = exchange::readLoginCsv(bytes);
    QCOMPARE(loginsText(back), QStringLiteral("2: mail.example.com | ann | p,w\"1\n"
                                              "3: https://x.example/login | bo | pw\n"
                                              "4: My Bank |  | b"));
}

QTEST_GUILESS_MAIN(CsvTest)
#include "tst_csv.moc"
