#include "BookmarkReader.h"
#include "BookmarkWriter.h"
#include "Database.h"
#include "ExchangeError.h"
#include "OwnerOnlyFile.h"
#include "ProgramRun.h"
#include "SiteTransfer.h"
#include "TestData.h"

#include <QDir>
#include <QSet>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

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

// A bookmark file of one list holding these entries, a line each from line 2.
QByteArray listOf(const QByteArrayList& entries)
{
    return "<DL><p>\n" + entries.join('\n') + "\n</DL>\n";
}

// Folders each named F, each inside the one before and each holding one link titled X, all to
// one address.
QByteArray nestedFolders(int depth)
{
    QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int i = 0; i < depth; ++i) {
        html += "<DT><H3>F</H3>\n<DL><p>\n<DT><A HREF=\"https://x.example/\">X</A>\n";
    }
    for (int i = 0; i <= depth; ++i) {
        html += "</DL><p>\n";
    }
    return html;
}

// The bookmark file the writer makes of these sites.
QByteArray bookmarkFileOf(const std::vector<exchange::SiteRecord>& sites)
{
    QByteArray html;
    exchange::BookmarkWriter writer([&html](QByteArrayView bytes) { html += bytes; });
    for (const exchange::SiteRecord& site : sites) {
        writer.add(site);
    }
    writer.finish();
    return html;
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

// A limit on the size of the files this process and the programs it starts write, while it
// lasts: a write past it fails (EFBIG), as on a full disk, where it would otherwise end the
// program.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_was);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_was;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_was);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_was{};
    void (*m_signal)(int) = SIG_DFL;
};

} // namespace

class BookmarkTest : public QObject
{
    Q_OBJECT

private slots:
    void browserExportComesIn_data();
    void browserExportComesIn();
    void foldersNameSameTitlesApart();
    void sameTitleInOneFolder_data();
    void sameTitleInOneFolder();
    void deepNestingGivesUniqueShortNames();
    void cancelWhileNaming();
    void tagsAndKeywordsAreNamedAsNotKept();
    void linksThatAreNoSites_data();
    void linksThatAreNoSites();
    void encodings_data();
    void encodings();
    void notABookmarkFile_data();
    void notABookmarkFile();
    void tooLargeAFileIsNotRead();
    void exportIsTheBrowserFormat();
    void exportThenImportGivesTheSameRows_data();
    void exportThenImportGivesTheSameRows();
    void sitesWithoutAnAddressAreNotWritten_data();
    void sitesWithoutAnAddressAreNotWritten();
    void aFailedExportLeavesNoFile_data();
    void aFailedExportLeavesNoFile();
    void browserFileRoundTrip();
    void cancelRollsBack();
    void commandLine_data();
    void commandLine();
};

void BookmarkTest::browserExportComesIn_data()
{
    QTest::addColumn<QVector<Site>>("before");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<QStringList>("renamed");

    const QString all =
        QStringLiteral("Example & Co | https://www.example.org/ | Their \"home\" page\n"
                       "Reading/News | https://news.example.com/ | Morning news,\nover two lines\n"
                       "Reading/news (news.example.net) | https://news.example.net/ | \n"
                       "Tom's blog | https://blog.example.com/?a=1&b=2 | \n"
                       "Café <Bar> | https://café.example.com/ | \n"
                       "Work/News | https://work.example.com/news | \n"
                       "https://empty.example.com/ | https://empty.example.com/ | \n"
                       "EXAMPLE & CO (2) | https://www.example.org/other | ");
    const QString skipped = QStringLiteral("29 Bookmarklet: a script, not a site address\n"
                                           "31 Control: the address holds control characters\n"
                                           "35 No address: no address");
    // Same title in one folder, another address: told apart by the host, or by a number when
    // the host is the same.
    const QStringList renamed{
        QStringLiteral("line 21: news: renamed to Reading/news (news.example.net)"),
        QStringLiteral("line 34: EXAMPLE & CO: renamed to EXAMPLE & CO (2)")};
    QTest::newRow("empty table") << QVector<Site>{} << all << skipped << renamed;

    // The store's rule: letter case ignored in every script, not only in ASCII.
    const QVector<Site> before{{QStringLiteral("CAFÉ <BAR>"), QStringLiteral("x"), QString()},
                               {QStringLiteral("work/NEWS"), QStringLiteral("y"), QString()}};
    QString kept = all;
    kept.remove(QStringLiteral("Café <Bar> | https://café.example.com/ | \n"));
    kept.remove(QStringLiteral("Work/News | https://work.example.com/news | \n"));
    kept = QStringLiteral("CAFÉ <BAR> | x | \nwork/NEWS | y | \n") + kept;
    QTest::newRow("names in the table in other letter case")
        << before << kept
        << QStringLiteral("23 Café <Bar>: a site of that name is in the table already\n"
                          "28 Work/News: a site of that name is in the table already\n"
                          "29 Bookmarklet: a script, not a site address\n"
                          "31 Control: the address holds control characters\n"
                          "35 No address: no address")
        << renamed;
}

void BookmarkTest::browserExportComesIn()
{
    QFETCH(QVector<Site>, before);
    QFETCH(QString, added);
    QFETCH(QString, skipped);
    QFETCH(QStringList, renamed);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), before);
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));

    const exchange::ImportReport report = exchange::importBookmarks(
        *database, exchange::readBookmarks(fixture("browser-export.html")));

    QCOMPARE(sitesText(data.storedSites(QStringLiteral("www.mdb"))), added);
    QCOMPARE(skippedText(report.skipped), skipped);
    QCOMPARE(report.renamedLines(), renamed);
    QCOMPARE(report.added,
             qint64(data.storedSites(QStringLiteral("www.mdb")).size() - before.size()));
    QVERIFY(!report.cancelled);
    // A second import of the same file adds nothing and renames nothing again.
    const exchange::ImportReport again = exchange::importBookmarks(
        *database, exchange::readBookmarks(fixture("browser-export.html")));
    QCOMPARE(again.added, 0);
    QVERIFY(again.renamed.isEmpty());
    QCOMPARE(sitesText(data.storedSites(QStringLiteral("www.mdb"))), added);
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

void BookmarkTest::sameTitleInOneFolder_data()
{
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("renamed");
    QTest::addColumn<QString>("skipped");

    const QByteArray wiki = "<DT><A HREF=\"https://wiki.example.org/\">Wiki</A>";
    const QByteArray wiki2 = "<DT><A HREF=\"https://wiki2.example.org/\">Wiki</A>";
    QTest::newRow("same address: the same bookmark")
        << QByteArrayList{wiki, "<DT><A HREF=\"https://wiki.example.org/\">wiki</A>"}
        << QStringList{QStringLiteral("Wiki")} << QStringList{}
        << QStringLiteral(
               "3 wiki: a bookmark of the same title and address comes earlier in the same folder");
    QTest::newRow("another address: told apart by its host")
        << QByteArrayList{wiki, wiki2}
        << QStringList{QStringLiteral("Wiki"), QStringLiteral("Wiki (wiki2.example.org)")}
        << QStringList{QStringLiteral("line 3: Wiki: renamed to Wiki (wiki2.example.org)")}
        << QString();
    QTest::newRow("that host taken too: a number")
        << QByteArrayList{wiki, wiki2, "<DT><A HREF=\"https://wiki2.example.org/b\">Wiki</A>"}
        << QStringList{QStringLiteral("Wiki"), QStringLiteral("Wiki (wiki2.example.org)"),
                       QStringLiteral("Wiki (wiki2.example.org, 2)")}
        << QStringList{QStringLiteral("line 3: Wiki: renamed to Wiki (wiki2.example.org)"),
                       QStringLiteral("line 4: Wiki: renamed to Wiki (wiki2.example.org, 2)")}
        << QString();
    QTest::newRow("the host of the first: a number")
        << QByteArrayList{wiki, "<DT><A HREF=\"https://WIKI.example.org/b\">Wiki</A>",
                          "<DT><A HREF=\"https://wiki.example.org/c\">Wiki</A>"}
        << QStringList{QStringLiteral("Wiki"), QStringLiteral("Wiki (2)"),
                       QStringLiteral("Wiki (3)")}
        << QStringList{QStringLiteral("line 3: Wiki: renamed to Wiki (2)"),
                       QStringLiteral("line 4: Wiki: renamed to Wiki (3)")}
        << QString();
    QTest::newRow("no host: a number")
        << QByteArrayList{"<DT><A HREF=\"mailto:a@example.org\">Write</A>",
                          "<DT><A HREF=\"mailto:b@example.org\">Write</A>"}
        << QStringList{QStringLiteral("Write"), QStringLiteral("Write (2)")}
        << QStringList{QStringLiteral("line 3: Write: renamed to Write (2)")} << QString();
    QTest::newRow("a link named as a rename would be keeps its name")
        << QByteArrayList{wiki, wiki2,
                          "<DT><A HREF=\"https://other.example/\">wiki (WIKI2.example.org)</A>"}
        << QStringList{QStringLiteral("Wiki"), QStringLiteral("Wiki (wiki2.example.org, 2)"),
                       QStringLiteral("wiki (WIKI2.example.org)")}
        << QStringList{QStringLiteral("line 3: Wiki: renamed to Wiki (wiki2.example.org, 2)")}
        << QString();
    QTest::newRow("in a folder, the title in another folder too")
        << QByteArrayList{"<DT><H3>Work</H3>", "<DL><p>", wiki, wiki2,     "</DL><p>",
                          "<DT><H3>Home</H3>", "<DL><p>", wiki, "</DL><p>"}
        << QStringList{QStringLiteral("Work/Wiki"), QStringLiteral("Work/Wiki (wiki2.example.org)"),
                       QStringLiteral("Home/Wiki")}
        << QStringList{QStringLiteral("line 5: Wiki: renamed to Work/Wiki (wiki2.example.org)")}
        << QString();
    QTest::newRow("same title and address in two folders: both kept")
        << QByteArrayList{"<DT><H3>Work</H3>", "<DL><p>", wiki, "</DL><p>",
                          "<DT><H3>Home</H3>", "<DL><p>", wiki, "</DL><p>"}
        << QStringList{QStringLiteral("Work/Wiki"), QStringLiteral("Home/Wiki")} << QStringList{}
        << QString();
}

void BookmarkTest::sameTitleInOneFolder()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(QStringList, names);
    QFETCH(QStringList, renamed);
    QFETCH(QString, skipped);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto report =
        exchange::importBookmarks(*database, exchange::readBookmarks(listOf(entries)));
    QCOMPARE(data.storedNames(QStringLiteral("www.mdb")), names);
    QCOMPARE(report.renamedLines(), renamed);
    QCOMPARE(skippedText(report.skipped), skipped);
    QCOMPARE(report.added, qint64(names.size()));
}

void BookmarkTest::deepNestingGivesUniqueShortNames()
{
    // 300 folders deep, and two links whose titles alone are too long for a name.
    const QString longTitle = QString(300, u'T');
    QByteArray html = nestedFolders(300);
    html.insert(html.indexOf("<DL><p>\n") + 8, "<DT><A HREF=\"https://long.example/\">" +
                                                   longTitle.toUtf8() +
                                                   "</A>\n<DT><A HREF=\"https://long2.example/\">" +
                                                   longTitle.toUtf8() + "</A>\n");
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto report = exchange::importBookmarks(*database, exchange::readBookmarks(html));

    QVERIFY2(report.skipped.isEmpty(), qPrintable(skippedText(report.skipped)));
    const QStringList names = data.storedNames(QStringLiteral("www.mdb"));
    QCOMPARE(names.size(), 302);
    QSet<QString> distinct;
    for (const QString& name : names) {
        QVERIFY2(name.size() <= 255, qPrintable(name));
        distinct.insert(store::foldCase(name));
    }
    QCOMPARE(distinct.size(), names.size());
    // The title alone: its start kept.
    QCOMPARE(names[0], QString(254, u'T') + u'…');
    QCOMPARE(names[1], QString(238, u'T') + QStringLiteral("… (long2.example)"));
    // A name of every folder while it fits, then the innermost folders after "…".
    QCOMPARE(names[2], QStringLiteral("F/X"));
    QCOMPARE(names[128], QStringLiteral("F/").repeated(127) + u'X');
    QCOMPARE(names[129], u'…' + QStringLiteral("/F").repeated(126) + QStringLiteral("/X"));
    QCOMPARE(names[130], u'…' + QStringLiteral("/F").repeated(124) + QStringLiteral("/X (2)"));
    // Every name that is not the title after all its folders is reported.
    QCOMPARE(report.renamed.size(), 2 + 300 - 127);
    QCOMPARE(report.renamed.last().line, 4 + 3 * 300);
    QCOMPARE(report.renamed.last().newName, names.last());
}

void BookmarkTest::cancelWhileNaming()
{
    // The first half of the progress is naming, before anything is stored.
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), TestData::sitesNamed({QStringLiteral("Kept")}));
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    bool cancelled = false;
    int callsAfter = 0;
    const auto report = exchange::importBookmarks(
        *database, exchange::readBookmarks(nestedFolders(300)), [&](qint64 done, qint64 total) {
            if (cancelled) {
                ++callsAfter;
            }
            cancelled = cancelled || (done > 0 && done < total / 2);
            return !cancelled;
        });
    QVERIFY(cancelled);
    QCOMPARE(callsAfter, 0);
    QVERIFY(report.cancelled);
    QCOMPARE(report.added, 0);
    QCOMPARE(data.storedNames(QStringLiteral("www.mdb")), QStringList{QStringLiteral("Kept")});
}

void BookmarkTest::tagsAndKeywordsAreNamedAsNotKept()
{
    // Counted per entry brought in: an empty attribute is none, and a skipped link adds nothing.
    const QByteArray html = listOf({
        "<DT><A HREF=\"https://a.example/\" TAGS=\"x,y\" SHORTCUTURL=\"a\">A</A>",
        "<DT><A HREF=\"https://b.example/\" TAGS=\"\" SHORTCUTURL=\" \">B</A>",
        "<DT><A HREF=\"https://c.example/\" tags=\"z\">C</A>",
        "<DT><A HREF=\"https://c.example/\" TAGS=\"w\" SHORTCUTURL=\"c\">C</A>",
        "<DT><A HREF=\"https://d.example/\" KEYWORD=\"d\">D</A>",
    });
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    auto database = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto report = exchange::importBookmarks(*database, exchange::readBookmarks(html));
    QCOMPARE(report.added, 4);
    QCOMPARE(report.notKeptLine(), QStringLiteral("Not kept: tags (2), keywords (2)."));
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
    QTest::newRow("an empty HREF and no title")
        << QByteArray("<A HREF=\"\"></A>") << exchange::reason::NoSite;
    QTest::newRow("a blank HREF and a blank title")
        << QByteArray("<A HREF=\"  \">  </A>") << exchange::reason::NoSite;
    QTest::newRow("an empty HREF with a title: a site without an address")
        << QByteArray("<A HREF=\"\">Notes</A>") << QString();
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
    // Bytes that are no UTF-8 are read as the META says, not as whatever the parser falls back
    // to: 0x80 is the euro sign in Windows-1252 and a control character in Latin-1.
    QTest::newRow("Windows-1252 as its META says")
        << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                      "charset=windows-1252\"><DL><p><DT><A HREF=\"https://x.example/\">5 "
                      "\x80</A></DL>")
        << QStringLiteral("5 €");
}

void BookmarkTest::encodings()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    const auto bookmarks = exchange::readBookmarks(html).bookmarks;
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
        QString::fromUtf8(bookmarkFileOf(sites)),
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

void BookmarkTest::exportThenImportGivesTheSameRows_data()
{
    QTest::addColumn<QVector<Site>>("sites");
    QTest::newRow("texts to escape") << QVector<Site>{
        {QStringLiteral("O'Brien's \"pub\""), QStringLiteral("https://pub.example/?a=1&b=<2>"),
         QStringLiteral("Line one\nline two & <three>")},
        {QStringLiteral("Ünïcödé 日本"), QStringLiteral("https://xn--n3h.example/"),
         QStringLiteral("Ελληνικά")},
        {QStringLiteral("</A><DT><A HREF=\"evil\">x"), QStringLiteral("https://c.example/"),
         QStringLiteral("</DL><DD>")},
        {QStringLiteral("No description"), QStringLiteral("ftp://files.example/"), QString()},
    };
    // The file goes out in pieces: none of a site may be lost or written twice between them,
    // nor a character of more than one byte cut.
    QVector<Site> many;
    for (int i = 0; i < 3000; ++i) {
        many.append({QStringLiteral("Café & <Bar> %1").arg(i),
                     QStringLiteral("https://site%1.example.org/?a=1&b=日本").arg(i),
                     i % 3 == 0 ? QString() : QStringLiteral("Ελληνικά \"%1\"").arg(i)});
    }
    QTest::newRow("a file of many pieces") << many;
}

void BookmarkTest::exportThenImportGivesTheSameRows()
{
    QFETCH(QVector<Site>, sites);
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), sites);
    data.makeSites(QStringLiteral("empty.mdb"), {});
    auto from = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const QString file = data.path(QStringLiteral("bookmarks.html"));
    exchange::exportBookmarks(*from, file);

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
    const auto back = exchange::readBookmarks(html).bookmarks;
    QCOMPARE(back.size(), std::size_t(1));
    QCOMPARE(back[0].title, QStringLiteral("Kept"));
}

void BookmarkTest::aFailedExportLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("a new file") << QByteArray();
    QTest::newRow("over a file") << QByteArray("<DL><p>\n</DL><p>\n");
}

void BookmarkTest::aFailedExportLeavesNoFile()
{
    QFETCH(QByteArray, before);
    QStringList names;
    for (int i = 0; i < 3000; ++i) {
        names << QStringLiteral("Site%1").arg(i);
    }
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), TestData::sitesNamed(names));
    const QString file = data.path(QStringLiteral("out.html"));
    QStringList files{QStringLiteral("www.mdb")};
    if (!before.isEmpty()) {
        exchange::writeFile(file, before);
        files.prepend(QStringLiteral("out.html"));
    }
    ProgramRun run;
    {
        // A quarter of the file: the writing fails when a part of it is written.
        const FileSizeLimit limit(64 * 1024);
        run = ProgramRun::run(QStringLiteral(DROVEMARK_PROGRAM),
                              {QStringLiteral("--export-bookmarks"), file}, data.dir());
    }
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(
        run.err,
        QStringLiteral("Export to %1 failed: %1 cannot be written: File too large\n").arg(file));
    QCOMPARE(QDir(data.dir()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    if (!before.isEmpty()) {
        QCOMPARE(exchange::readFile(file), before);
    }
}

void BookmarkTest::browserFileRoundTrip()
{
    // A browser's export with nested folders, same titles in one folder and in several, tags
    // and keywords; imported, exported, and the export imported into a new file.
    TestData data;
    data.makeSites(QStringLiteral("www.mdb"), {});
    data.makeSites(QStringLiteral("again.mdb"), {});
    auto first = store::Database::open(data.path(QStringLiteral("www.mdb")));
    const auto imported =
        exchange::importBookmarks(*first, exchange::readBookmarks(fixture("nested-folders.html")));
    const QString expected =
        QStringLiteral("Bookmarks Toolbar/News | https://news.example.com/ | \n"
                       "Wiki | https://wiki.example.org/ | The team's pages\n"
                       "Wiki (wiki2.example.org) | https://wiki2.example.org/start | \n"
                       "Alpha/Docs | https://alpha.example.net/docs | \n"
                       "Beta/Docs | https://beta.example.net/docs | \n"
                       "Beta/Docs (2) | https://beta.example.net/docs/v2 | \n"
                       "Mail | https://mail.example.com/ | \n"
                       "Other Bookmarks/News | https://news.example.com/ | ");
    QCOMPARE(sitesText(data.storedSites(QStringLiteral("www.mdb"))), expected);
    QCOMPARE(imported.added, 8);
    QCOMPARE(imported.renamedLines(),
             (QStringList{QStringLiteral("line 19: Wiki: renamed to Wiki (wiki2.example.org)"),
                          QStringLiteral("line 29: Docs: renamed to Beta/Docs (2)")}));
    QCOMPARE(skippedText(imported.skipped),
             QStringLiteral("11 Recent Tags: a query of the browser's own, not a site address\n"
                            "20 Wiki: a bookmark of the same title and address comes earlier in "
                            "the same folder"));
    QCOMPARE(imported.notKeptLine(), QStringLiteral("Not kept: tags (4), keywords (3)."));

    const QString file = data.path(QStringLiteral("bookmarks.html"));
    const exchange::WrittenBookmarks written = exchange::exportBookmarks(*first, file);
    QCOMPARE(written.written, 8);
    QCOMPARE(written.withoutAddress, 0);

    auto second = store::Database::open(data.path(QStringLiteral("again.mdb")));
    const auto again =
        exchange::importBookmarks(*second, exchange::readBookmarks(exchange::readFile(file)));
    QCOMPARE(again.added, 8);
    QVERIFY(again.renamed.isEmpty());
    QVERIFY(again.skipped.isEmpty());
    QVERIFY(again.notKept.isEmpty());
    QCOMPARE(sitesText(data.storedSites(QStringLiteral("again.mdb"))), expected);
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
                                                      return total == 4000 && ++calls < 3;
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
    const QStringList imported{
        QStringLiteral("Existing"),        QStringLiteral("Example & Co"),
        QStringLiteral("Reading/News"),    QStringLiteral("Reading/news (news.example.net)"),
        QStringLiteral("Tom's blog"),      QStringLiteral("Café <Bar>"),
        QStringLiteral("Work/News"),       QStringLiteral("https://empty.example.com/"),
        QStringLiteral("EXAMPLE & CO (2)")};
    const QString importOut =
        QStringLiteral("%1: line 21: news: renamed to Reading/news (news.example.net)\n"
                       "%1: line 34: EXAMPLE & CO: renamed to EXAMPLE & CO (2)\n"
                       "Imported 8 bookmarks from %1 into %2; 2 renamed, 3 skipped.\n")
            .arg(fixtureFile, QStringLiteral("<dir>/www.mdb"));
    QTest::newRow("import") << full
                            << QStringList{QStringLiteral("--import-bookmarks"), fixtureFile}
                            << true << 0 << importOut
                            << QStringLiteral("%1: line 29: Bookmarklet: a script, not a site "
                                              "address\n")
                                   .arg(fixtureFile)
                            << imported;
    QTest::newRow("import in the Lite edition")
        << QStringLiteral(LITE_PROGRAM)
        << QStringList{QStringLiteral("--import-bookmarks"), fixtureFile} << true << 0 << importOut
        << QString() << imported;
    const QString nested = QStringLiteral(EXCHANGE_FILES "/nested-folders.html");
    QTest::newRow("import of what is not kept")
        << full << QStringList{QStringLiteral("--import-bookmarks"), nested} << true << 0
        << QStringLiteral("Not kept: tags (4), keywords (3).\n"
                          "%1: line 19: Wiki: renamed to Wiki (wiki2.example.org)\n"
                          "%1: line 29: Docs: renamed to Beta/Docs (2)\n"
                          "Imported 8 bookmarks from %1 into %2; 2 renamed, 2 skipped.\n")
               .arg(nested, QStringLiteral("<dir>/www.mdb"))
        << QString()
        << QStringList{QStringLiteral("Existing"),
                       QStringLiteral("Bookmarks Toolbar/News"),
                       QStringLiteral("Wiki"),
                       QStringLiteral("Wiki (wiki2.example.org)"),
                       QStringLiteral("Alpha/Docs"),
                       QStringLiteral("Beta/Docs"),
                       QStringLiteral("Beta/Docs (2)"),
                       QStringLiteral("Mail"),
                       QStringLiteral("Other Bookmarks/News")};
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
        const auto back = exchange::readBookmarks(exchange::readFile(arguments.last())).bookmarks;
        QCOMPARE(back.size(), std::size_t(1));
        QCOMPARE(back[0].title, QStringLiteral("Existing"));
        QCOMPARE(back[0].description, QStringLiteral("The Existing site"));
    }
}

QTEST_GUILESS_MAIN(BookmarkTest)
#include "tst_bookmarks.moc"
