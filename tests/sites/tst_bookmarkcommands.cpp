#include "BookmarkReader.h"
#include "MainWindow.h"
#include "OwnerOnlyFile.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString Fixture = QStringLiteral(EXCHANGE_FILES "/browser-export.html");

QStringList listItems(SiteList& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items << list.item(i);
    }
    return items;
}

} // namespace

// Import Bookmarks and Export Bookmarks through the full edition's File menu.
class BookmarkCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void importShowsTheNewSitesAndTheReport();
    void cancelRollsBack();
    void otherFilesAreRefused();
    void exportWritesTheTable();
};

void BookmarkCommandsTest::importShowsTheNewSitesAndTheReport()
{
    SiteFixture f;
    QVERIFY(f.start(QStringList{QStringLiteral("Existing")}));
    // An edit typed before the import is saved, not lost.
    auto* text3 = f.main().findChild<QPlainTextEdit*>(QStringLiteral("Text3"));
    text3->setPlainText(QStringLiteral("typed before"));
    f.desktop.queueFile(Fixture);
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action("mnuImportBookmarks")->trigger();

    QVERIFY(f.desktop.allAnswered());
    QVERIFY(f.desktop.messages.isEmpty());
    QCOMPARE(f.desktop.reports.size(), 1);
    QCOMPARE(f.desktop.reports[0].title, QStringLiteral("Import Bookmarks"));
    QCOMPARE(f.desktop.reports[0].text,
             QStringLiteral("8 bookmarks added, 3 skipped:\n"
                            "line 29: Bookmarklet: a script, not a site address\n"
                            "line 31: Control: the address holds control characters\n"
                            "line 35: No address: no address\n"
                            "2 renamed:\n"
                            "line 21: news: renamed to Reading/news (news.example.net)\n"
                            "line 34: EXAMPLE & CO: renamed to EXAMPLE & CO (2)"));
    const QStringList names{
        QStringLiteral("Existing"),        QStringLiteral("Example & Co"),
        QStringLiteral("Reading/News"),    QStringLiteral("Reading/news (news.example.net)"),
        QStringLiteral("Tom's blog"),      QStringLiteral("Café <Bar>"),
        QStringLiteral("Work/News"),       QStringLiteral("https://empty.example.com/"),
        QStringLiteral("EXAMPLE & CO (2)")};
    QCOMPARE(f.storedNames(), names);
    QCOMPARE(listItems(f.list()), names);
    QCOMPARE(f.currentName(), QStringLiteral("Existing"));
    QCOMPARE(f.list().selectedIndex(), 0);
    QCOMPARE(f.main().windowTitle(), QStringLiteral("Tanselby Drovemark - Existing"));
    QCOMPARE(f.data.storedSites(QStringLiteral("www.mdb"))[0].description,
             store::Value(QStringLiteral("typed before")));
    // The navigator reaches the new records.
    f.data1().lastButton()->click();
    QCOMPARE(f.currentName(), QStringLiteral("EXAMPLE & CO (2)"));
    QCOMPARE(f.list().selectedIndex(), 8);
}

void BookmarkCommandsTest::cancelRollsBack()
{
    SiteFixture f;
    QVERIFY(f.start(QStringList{QStringLiteral("Existing")}));
    QByteArray html = "<DL><p>\n";
    for (int i = 0; i < 1200; ++i) {
        html += QStringLiteral("<DT><A HREF=\"https://%1.example/\">Site %1</A>\n").arg(i).toUtf8();
    }
    const QString file = f.data.path(QStringLiteral("many.html"));
    exchange::writeFile(file, html);
    f.desktop.queueFile(file);
    f.desktop.queueAnswer(platform::Answer::Ok);
    bool shown = false;
    // Cancel as soon as the progress window lets events through.
    QTimer::singleShot(0, &f.main(), [&] {
        if (auto* progress =
                f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgress"))) {
            // Each link is counted twice: when it is named and when it is stored.
            shown = progress->isVisible() && progress->maximum() == 2 * 1200;
            progress->cancel();
        }
    });
    f.main().action("mnuImportBookmarks")->trigger();

    QVERIFY(shown);
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.messages.value(0).text,
             QStringLiteral("The import was cancelled; nothing was added."));
    QCOMPARE(f.storedNames(), QStringList{QStringLiteral("Existing")});
    QCOMPARE(listItems(f.list()), QStringList{QStringLiteral("Existing")});
    QVERIFY(!f.main().findChild<QProgressDialog*>(QStringLiteral("ImportProgress")));
}

void BookmarkCommandsTest::otherFilesAreRefused()
{
    SiteFixture f;
    QVERIFY(f.start(QStringList{QStringLiteral("Existing")}));
    f.desktop.queueFile(f.data.path(QStringLiteral("www.mdb")));
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action("mnuImportBookmarks")->trigger();
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.messages.value(0).text,
             QStringLiteral("The file holds no bookmark list: it is not a bookmark file as "
                            "browsers export them."));
    QCOMPARE(f.desktop.messages.value(0).style, platform::Style::Exclamation);
    QCOMPARE(f.storedNames(), QStringList{QStringLiteral("Existing")});
}

void BookmarkCommandsTest::exportWritesTheTable()
{
    SiteFixture f;
    // A site without an address is left out, and the message says so.
    QVERIFY(f.start(TestData::sitesNamed({QStringLiteral("Alpha")}) +
                    QVector<TestData::Site>{{QStringLiteral("Nowhere"), {}, {}}} +
                    TestData::sitesNamed({QStringLiteral("Beta's")})));
    const QString file = f.data.path(QStringLiteral("out.html"));
    f.desktop.queueFile(file);
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action("mnuExportBookmarks")->trigger();
    QVERIFY(f.desktop.allAnswered());
    QCOMPARE(f.desktop.fileDialogs.value(0).save, true);
    QCOMPARE(f.desktop.messages.value(0).text,
             QStringLiteral("2 sites exported to %1.\n1 site without an address was not written.")
                 .arg(file));
    const auto back = exchange::readBookmarks(exchange::readFile(file)).bookmarks;
    QCOMPARE(back.size(), std::size_t(2));
    QCOMPARE(back[1].title, QStringLiteral("Beta's"));
    QCOMPARE(back[1].address, QStringLiteral("https://beta's.example.org/"));
    QCOMPARE(back[1].description, QStringLiteral("The Beta's site"));
}

QTEST_MAIN(BookmarkCommandsTest)
#include "tst_bookmarkcommands.moc"
