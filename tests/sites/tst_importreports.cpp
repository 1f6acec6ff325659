#include "ImportReport.h"
#include "MainWindow.h"
#include "OwnerOnlyFile.h"
#include "SiteFixture.h"

#include <QAction>
#include <QTest>

// The report at the end of an import names every record that was left out, however many, in
// the report window, where the user can scroll through them and copy them.
class ImportReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void everySkippedRecordIsNamed_data();
    void everySkippedRecordIsNamed();
};

namespace {

constexpr int Skipped = 150;

} // namespace

void ImportReportsTest::everySkippedRecordIsNamed_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");   // the file's first lines: a heading and one record kept
    QTest::addColumn<QString>("skipped"); // a line of the file left out; %1 tells them apart
    QTest::addColumn<QString>("what");    // the records, as the report counts them
    QTest::addColumn<QString>("reason");
    QTest::newRow("bookmarks") << "mnuImportBookmarks"
                               << "Import Bookmarks"
                               << "<DL><p>\n<DT><A HREF=\"https://kept.example/\">Kept</A>\n"
                               << "<DT><A HREF=\"javascript:void(%1)\">Script %1</A>\n"
                               << "bookmarks" << exchange::reason::Script;
    QTest::newRow("log-ins") << "mnuImportLogins"
                             << "Import Log-ins"
                             << "url,username,password\nhttps://kept.example/,bob,secret\n"
                             << "https://broken%1.example/,bob\n"
                             << "log-ins" << exchange::reason::TooFewFields;
}

void ImportReportsTest::everySkippedRecordIsNamed()
{
    QFETCH(QString, action);
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, skipped);
    QFETCH(QString, what);
    QFETCH(QString, reason);
    SiteFixture f;
    QVERIFY(f.start(QStringList{QStringLiteral("Existing")}));
    if (action == QStringLiteral("mnuImportLogins")) {
        f.main().showTab(Tab::Passwords);
    }
    QString content = first;
    for (int i = 1; i <= Skipped; ++i) {
        content += skipped.arg(i);
    }
    const QString file = f.data.path(QStringLiteral("import.file"));
    exchange::writeFile(file, content.toUtf8());
    f.desktop.queueFile(file);
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action(action.toLatin1().constData())->trigger();

    QVERIFY(f.desktop.allAnswered());
    QVERIFY(f.desktop.messages.isEmpty());
    QCOMPARE(f.desktop.reports.size(), 1);
    QCOMPARE(f.desktop.reports[0].title, title);
    const QStringList lines = f.desktop.reports[0].text.split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("1 %1 added, %2 skipped:").arg(what).arg(Skipped));
    // One line for each record left out, the last of the file too, and nothing after them.
    QCOMPARE(lines.size(), 1 + Skipped);
    for (int i = 1; i <= Skipped; ++i) {
        const QString& line = lines[i];
        // The file's heading and the record kept come first: the n-th left out is on line n + 2.
        QVERIFY2(line.startsWith(QStringLiteral("line %1: ").arg(i + 2)) &&
                     line.endsWith(QStringLiteral(": ") + reason),
                 qPrintable(line));
    }
}

QTEST_MAIN(ImportReportsTest)
#include "tst_importreports.moc"
