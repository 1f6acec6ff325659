#include "BookmarkReader.h"
#include "BookmarkWriter.h"
#include "Database.h"
#include "ExchangeError.h"
#include "OwnerOnlyFile.h"
#include "ProgramRun.h"
#include "SiteTransfer.h"
#include "TestData.h"

#include <QTest>

using exchange::Skipped;
using Site = TestData::Site;

namespace {

QByteArray fixture(const char* name)
{
    return exchange::readFile(QStringLiteral(EXCHANGE_FILES "/") + QLatin1String(name));
}

QString skippedText(const QVector<Skipped>& skipped)
{
    QStringList lines;
    for (const Skipped& s : skipped) {
        lines << QStringLiteral("%1 %2: %3").arg(s.line).arg(s.name, s.reason);
    }
    return lines.join(u'\n');
}

QString sitesText(const QVector<Site>& sites)
{
    QStringList lines;
    for (const Site& s : sites) {
        lines << QStringLiteral("%1 | %2 | %3")
                     .arg(s.name.value_or(QStringLiteral("<null>")),
                          s.address.value_or(QStringLiteral("<null>")),
                          s.description.value_or(QStringLiteral("<null>")));
    }
    return lines.join(u'\n');
}

} // namespace

class BookmarkTest : public QObject
{
    Q_OBJECT

private slots:
    void browserExportComesIn_data();
    void browserExportComesIn();
    void foldersNameSameTitlesApart();
    void linksThatAreNoSites_data();
    void linksThatAreNoSites();
    void encodings_data();
    void encodings();
    void notABookmarkFile_data();
    void notABookmarkFile();
    void tooLargeAFileIsNotRead();
    void exportIsTheBrowserFormat();
    void exportThenImportGivesTheSameRows();
    void sitesWithoutAnAddressAreNotWritten_data();
    void sitesWithoutAnAddressAreNotWritten();
    void cancelRollsBack();
    void commandLine_data();
    void commandLine();
};

void BookmarkTest::browserExportComesIn_data()
{
    QTest::addColumn<QVector<Site>>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("skipped");

    const QString all =
        QStringLiteral("Example & Co | https://www.example.org/ | Their \"home\" page\n"
                       "Reading/News | https://news.example.com/ | Morning news,\nover two lines\n"
                       "Tom's blog | https://blog.example.com/?a=1&b=2 | \n"
                       "Café <Bar> | https://café.example.com/ | \n"
                       "Work/News | https://work.example.com/news | \n"
                       "https://empty.example.com/ | https://empty.example.com/ | ");
    const QString skipped = QStringLiteral(
        "21 Reading/news: a bookmark of the same title comes earlier in the same folder\n"
        "29 Bookmarklet: a script, not a site address\n"
        "31 Control: the address holds control characters\n"
        "34 EXAMPLE & CO: a bookmark of the same title comes earlier in the same folder\n"
        "35 No address: no address");
    QTest::newRow("empty table") << QVector<Site>{} << all << skipped;

    // The store's rule: letter case ignored in every script, not only in ASCII.
    const QVector<Site> before{{QStringLiteral("CAFÉ <BAR>"), QStringLiteral("x"), QString()},
                               {QStringLiteral("work/NEWS"), QStringLiteral("y"), QString()}};
    QString kept = all;
    kept.remove(QStringLiteral("Café <Bar> | https://café.example.com/ | \n"));
    kept.remove(QStringLiteral("Work/News | https://work.example.com/news | \n"));
    kept = QStringLiteral("CAFÉ <BAR> | x | \nwork/NEWS | y | \n") + kept;
    QTest::newRow("names in the table in other letter case")
        << before << kept
        << QStringLiteral(
               "21 Reading/news: a bookmark of the same title comes earlier in the same folder\n"
               "23 Café <Bar>: a site of that name is in the table already\n"
               "28 Work/News: a site of that name is in the table already\n"
               "29 Bookmarklet: a script, not a site address\n"
               "31 Control: the address holds control characters\n"
               "34 EXAMPLE & CO: a bookmark of the same title comes earlier in the same folder\n"
               "35 No address: no address");
}

void BookmarkTest::browserExportComesIn()
{
    QFETCH(QVector<Site>, before);
    QFETCH(QString, added);
    QFETCH(QString, skipped);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), before);
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));

    const exchange::ImportReport report = exchange::importBookmarks(
        *database, exchange::readBookmarks(fixture("browser-export.html")));

    QCOMPARE(sitesText(data.storedSites(QStringLiteral("www.mdb"))), added);
    QCOMPARE(skippedText(report.skipped), skipped);
    QCOMPARE(report.added,
             qint64(data.storedSites(QStringLiteral("www.mdb")).size() - before.size()));
    QVERIFY(!report.cancelled);
}

void BookmarkTest::foldersNameSameTitlesApart()
{
    // Same title in folders of the same name further up: the innermost folders that tell
    // them apart name them; a title alone in its folder keeps its own name.
    const QByteArray html = R"(<DL><p>
<DT><H3>Home</H3><DL><p><DT><H3>Mail</H3><DL><p><DT><A HREF="a">Inbox</A></DL><p></DL><p>
<DT><H3>Work</H3><DL><p><DT><H3>Mail</H3><DL><p><DT><A HREF="b">Inbox</A></DL><p></DL><p>
<DT><A HREF="c">inbox</A>
<DT><H3>Work</H3><DL><p><DT><A HREF="d">Only</A></DL><p>
</DL>)";
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto report = exchange::importBookmarks(*database, exchange::readBookmarks(html));
    QCOMPARE(data.storedNames(QStringLiteral("www.mdb")),
             (QStringList{QStringLiteral("Home/Mail/Inbox"), QStringLiteral("Work/Mail/Inbox"),
                          QStringLiteral("inbox"), QStringLiteral("Only")}));
    QVERIFY(report.skipped.isEmpty());
}

void BookmarkTest::linksThatAreNoSites_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("reason");
    QTest::newRow("script") << QByteArray("<A HREF=\"javascript:void(0)\">x</A>")
                            << exchange::reason::Script;
    QTest::newRow("script, other letter case and spaces")
        << QByteArray("<A HREF=\"  JavaScript:alert(1)\">x</A>") << exchange::reason::Script;
    QTest::newRow("old script") << QByteArray("<A HREF=\"vbscript:msgbox\">x</A>")
                                << exchange::reason::Script;
    QTest::newRow("data") << QByteArray("<A HREF=\"data:text/html,<script>1</script>\">x</A>")
                          << exchange::reason::Script;
    QTest::newRow("a browser's own query")
        << QByteArray("<A HREF=\"place:sort=8&amp;maxResults=10\">Most Visited</A>")
        << exchange::reason::BrowserQuery;
    QTest::newRow("line break in the address")
        << QByteArray("<A HREF=\"https://a.example/&#10;b\">x</A>")
        << exchange::reason::ControlCharacters;
    QTest::newRow("DEL in the address") << QByteArray("<A HREF=\"https://a.example/&#127;\">x</A>")
                                        << exchange::reason::ControlCharacters;
    QTest::newRow("no HREF") << QByteArray("<A NAME=\"anchor\">x</A>")
                             << exchange::reason::NoAddress;
    QTest::newRow("an address that is kept")
        << QByteArray("<A HREF=\"mailto:me@a.example\">x</A>") << QString();
}

void BookmarkTest::linksThatAreNoSites()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, reason);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto report = exchange::importBookmarks(
        *database, exchange::readBookmarks("<DL><p>\n<DT>" + link + "\n</DL>"));
    QCOMPARE(report.added, reason.isEmpty() ? 1 : 0);
    QCOMPARE(report.skipped.value(0).reason, reason);
    QCOMPARE(report.skipped.value(0).line, reason.isEmpty() ? 0 : 2);
}

void BookmarkTest::encodings_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title");
    const QByteArray link = "<DL><p><DT><A HREF=\"https://x.example/\">Caf\xc3\xa9</A></DL>";
    QTest::newRow("UTF-8 with its META")
        << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">" +
                      link)
        << QStringLiteral("Café");
    QTest::newRow("UTF-8 without a META") << link << QStringLiteral("Café");
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xef\xbb\xbf" + link) << QStringLiteral("Café");
    QTest::newRow("Latin-1 as its META says")
        << QByteArray(
               "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
               "charset=ISO-8859-1\"><DL><p><DT><A HREF=\"https://x.example/\">Caf\xe9</A></DL>")
        << QStringLiteral("Café");
}

void BookmarkTest::encodings()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    const auto bookmarks = exchange::readBookmarks(html);
    QCOMPARE(bookmarks.size(), std::size_t(1));
    QCOMPARE(bookmarks[0].title, title);
}

void BookmarkTest::notABookmarkFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a CSV file") << QByteArray("url,username,password\nhttps://a,b,c\n");
    QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe", 5);
    QTest::newRow("a page without a list") << QByteArray("<html><body><p>Hello</p></body></html>");
}

void BookmarkTest::notABookmarkFile()
{
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(exchange::ExchangeError, exchange::readBookmarks(bytes));
}

void BookmarkTest::tooLargeAFileIsNotRead()
{
    TestData data;
    const QString file = data.path(QStringLiteral("big.html"));
    exchange::writeFile(file, QByteArray(3 * 1024 * 1024, 'x'));
    QVERIFY_THROWS_EXCEPTION(exchange::ExchangeError, exchange::readFile(file, 2 * 1024 * 1024));
    QCOMPARE(exchange::readFile(file, 3 * 1024 * 1024).size(), 3 * 1024 * 1024);
}

void BookmarkTest::exportIsTheBrowserFormat()
{
    // What browsers write: the DOCTYPE their importers look for first, the charset, one DL
    // with a DT per link and a DD per description, every text escaped.
    const std::vector<exchange::SiteRecord> sites{
        {QStringLiteral("Tom's <b>"), QStringLiteral("https://a.example/?x=1&y=\"2\""),
         QStringLiteral("Fish & chips")},
        {QStringLiteral("Plain"), QStringLiteral("https://b.example/"), QString()},
    };
    QCOMPARE(
        QString::fromUtf8(exchange::writeBookmarks(sites).html),
        QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                       "<!-- This is an automatically generated file.\n"
                       "     It will be read and overwritten.\n"
                       "     DO NOT EDIT! -->\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                       "<TITLE>Bookmarks</TITLE>\n"
                       "<H1>Bookmarks</H1>\n"
                       "<DL><p>\n"
                       "    <DT><A HREF=\"https://a.example/?x=1&amp;y=&quot;2&quot;\">Tom&#39;s "
                       "&lt;b&gt;</A>\n"
                       "    <DD>Fish &amp; chips\n"
                       "    <DT><A HREF=\"https://b.example/\">Plain</A>\n"
                       "</DL><p>\n"));
}

void BookmarkTest::exportThenImportGivesTheSameRows()
{
    const QVector<Site> sites{
        {QStringLiteral("O'Brien's \"pub\""), QStringLiteral("https://pub.example/?a=1&b=<2>"),
         QStringLiteral("Line one\nline two & <three>")},
        {QStringLiteral("Ünïcödé 日本"), QStringLiteral("https://xn--n3h.example/"),
         QStringLiteral("Ελληνικά")},
        {QStringLiteral("</A><DT><A HREF=\"evil\">x"), QStringLiteral("https://c.example/"),
         QStringLiteral("</DL><DD>")},
        {QStringLiteral("No description"), QStringLiteral("ftp://files.example/"), QString()},
    };
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), sites);
    data.makeSites(QStringLiteral("empty.mdb"), {});
    auto from = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const QString file = data.path(QStringLiteral("bookmarks.html"));
    exchange::writeFile(file, exchange::writeBookmarks(exchange::readSites(*from)).html);

    auto into = store::Database::open(data.path(QStringLiteral("empty.mdb")));
    const auto report =
        exchange::importBookmarks(*into, exchange::readBookmarks(exchange::readFile(file)));
    QVERIFY2(report.skipped.isEmpty(), qPrintable(skippedText(report.skipped)));
    QCOMPARE(sitesText(data.storedSites(QStringLiteral("empty.mdb"))), sitesText(sites));
}

void BookmarkTest::sitesWithoutAnAddressAreNotWritten_data()
{
    QTest::addColumn<QVector<Site>>("without");
    QTest::addColumn<QString>("line");
    QTest::newRow("no address") << QVector<Site>{{QStringLiteral("Null"), {}, {}}}
                                << QStringLiteral("1 site without an address was not written.");
    QTest::newRow("empty and blank addresses")
        << QVector<Site>{{QStringLiteral("Empty"), QString(), {}},
                         {QStringLiteral("Blank"), QStringLiteral("  "), {}}}
        << QStringLiteral("2 sites without an address were not written.");
}

void BookmarkTest::sitesWithoutAnAddressAreNotWritten()
{
    QFETCH(QVector<Site>, without);
    QFETCH(QString, line);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"),
                   TestData::sitesNamed({QStringLiteral("Kept")}) + without);
    const QString file = data.path(QStringLiteral("out.html"));
    const ProgramRun run =
        ProgramRun::run(QStringLiteral(DROVEMARK_PROGRAM),
                        {QStringLiteral("--export-bookmarks"), file}, data.dir());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("Exported 1 sites from %1 to %2.\n%3\n")
                          .arg(data.path(QStringLiteral("www.mdb")), file, line));
    const QByteArray html = exchange::readFile(file);
    QVERIFY2(!html.contains("HREF=\"\"") && !html.contains("HREF=\"  \""), html.constData());
    const auto back = exchange::readBookmarks(html);
    QCOMPARE(back.size(), std::size_t(1));
    QCOMPARE(back[0].title, QStringLiteral("Kept"));
}

void BookmarkTest::cancelRollsBack()
{
    QByteArray html = "<DL><p>\n";
    for (int i = 0; i < 2000; ++i) {
        html += QStringLiteral("<DT><A HREF=\"https://%1.example/\">Site %1</A>\n").arg(i).toUtf8();
    }
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), TestData::sitesNamed({QStringLiteral("Kept")}));
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    qint64 calls = 0;
    qint64 lastDone = -1;
    const auto report = exchange::importBookmarks(*database, exchange::readBookmarks(html),
                                                  [&](qint64 done, qint64 total) {
                                                      lastDone = done;
                                                      return total == 2000 && ++calls < 3;
                                                  });
    QVERIFY(report.cancelled);
    QCOMPARE(report.added, 0);
    QVERIFY(lastDone > 0);
    QCOMPARE(data.storedNames(QStringLiteral("www.mdb")), QStringList{QStringLiteral("Kept")});
    // The file is left open for the next writer: the transaction is gone.
    database.reset();
    data.exec(QStringLiteral("www.mdb"), QStringLiteral("INSERT INTO WWW(Name) VALUES('after')"));
}

void BookmarkTest::commandLine_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("siteFile");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("names");

    const QString full = QStringLiteral(DROVEMARK_PROGRAM);
    const QString fixtureFile = QStringLiteral(EXCHANGE_FILES "/browser-export.html");
    const QStringList imported{QStringLiteral("Existing"),
                               QStringLiteral("Example & Co"),
                               QStringLiteral("Reading/News"),
                               QStringLiteral("Tom's blog"),
                               QStringLiteral("Café <Bar>"),
                               QStringLiteral("Work/News"),
                               QStringLiteral("https://empty.example.com/")};
    QTest::newRow("import") << full
                            << QStringList{QStringLiteral("--import-bookmarks"), fixtureFile}
                            << true << 0
                            << QStringLiteral("Imported 6 bookmarks from %1 into %2; 5 skipped.\n")
                                   .arg(fixtureFile, QStringLiteral("<dir>/www.mdb"))
                            << QStringLiteral("%1: line 21: Reading/news: a bookmark of the same "
                                              "title comes earlier in the same folder\n")
                                   .arg(fixtureFile)
                            << imported;
    QTest::newRow("import in the Lite edition")
        << QStringLiteral(LITE_PROGRAM)
        << QStringList{QStringLiteral("--import-bookmarks"), fixtureFile} << true << 0
        << QStringLiteral("Imported 6 bookmarks from %1 into %2; 5 skipped.\n")
               .arg(fixtureFile, QStringLiteral("<dir>/www.mdb"))
        << QString() << imported;
    QTest::newRow("export")
        << full
        << QStringList{QStringLiteral("--export-bookmarks"), QStringLiteral("<dir>/out.html")}
        << true << 0 << QStringLiteral("Exported 1 sites from <dir>/www.mdb to <dir>/out.html.\n")
        << QString() << QStringList{QStringLiteral("Existing")};
    QTest::newRow("no bookmark file")
        << full
        << QStringList{QStringLiteral("--import-bookmarks"), QStringLiteral("<dir>/missing.html")}
        << true << 1 << QString()
        << QStringLiteral("Import of <dir>/missing.html failed: <dir>/missing.html cannot be read: "
                          "No such file or directory\n")
        << QStringList{QStringLiteral("Existing")};
    QTest::newRow("no site file")
        << full << QStringList{QStringLiteral("--import-bookmarks"), fixtureFile} << false << 1
        << QString()
        << QStringLiteral(
               "Import of %1 failed: <dir>/www.mdb: Could not find file '<dir>/www.mdb'.\n")
               .arg(fixtureFile)
        << QStringList{};
    QTest::newRow("not a bookmark file")
        << full
        << QStringList{QStringLiteral("--import-bookmarks"), QStringLiteral("<dir>/www.mdb")}
        << true << 1 << QString()
        << QStringLiteral("Import of <dir>/www.mdb failed: The file holds no bookmark list: it is "
                          "not a bookmark file as browsers export them.\n")
        << QStringList{QStringLiteral("Existing")};
    QTest::newRow("option without its file")
        << full << QStringList{QStringLiteral("--export-bookmarks")} << true << 2 << QString()
        << QStringLiteral("<usage>") << QStringList{QStringLiteral("Existing")};
}

void BookmarkTest::commandLine()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(bool, siteFile);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, names);
    TestData data;
    if (siteFile) {
        data.makeSites(QStringLiteral("www.mdb"),
                       TestData::sitesNamed({QStringLiteral("Existing")}));
    }
    for (QString& a : arguments) {
        a.replace(QStringLiteral("<dir>"), data.dir());
    }
    const ProgramRun run = ProgramRun::run(program, arguments, data.dir());
    QVERIFY(run.finished);
    const QString& stdErr = run.err;
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, QString(out).replace(QStringLiteral("<dir>"), data.dir()));
    if (err == QLatin1String("<usage>")) {
        QVERIFY2(stdErr.contains(QLatin1String("--export-bookmarks")), qPrintable(stdErr));
    } else if (!err.isEmpty()) {
        QVERIFY2(stdErr.startsWith(QString(err).replace(QStringLiteral("<dir>"), data.dir())),
                 qPrintable(stdErr));
    }
    if (siteFile) {
        QCOMPARE(data.storedNames(QStringLiteral("www.mdb")), names);
    }
    if (arguments.first() == QLatin1String("--export-bookmarks") && exitCode == 0) {
        const auto back = exchange::readBookmarks(exchange::readFile(arguments.last()));
        QCOMPARE(back.size(), std::size_t(1));
        QCOMPARE(back[0].title, QStringLiteral("Existing"));
        QCOMPARE(back[0].description, QStringLiteral("The Existing site"));
    }
}

QTEST_GUILESS_MAIN(BookmarkTest)
#include "tst_bookmarks.moc"
