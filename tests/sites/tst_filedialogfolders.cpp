#include "MainWindow.h"
#include "SiteFixture.h"

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Where the file dialogs of the import and export commands open: in the home folder at first,
// then in the folder last chosen with that command, also after the program was started again.
class FileDialogFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void dialogOpensWhereTheCommandLastLooked_data();
    void dialogOpensWhereTheCommandLastLooked();
};

namespace {

// Runs a command of the File menu up to its file dialog, which gives `file`, and answers what
// it says afterwards. Returns the folder the dialog opened in.
QString runCommand(SiteFixture& f, const QString& action, bool asksFirst, const QString& file)
{
    f.desktop.clear();
    if (asksFirst) {
        f.desktop.queueAnswer(platform::Answer::Yes);
    }
    f.desktop.queueFile(file);
    // What the command did with the file: imported, refused or written.
    f.desktop.queueAnswer(platform::Answer::Ok);
    f.main().action(action.toLatin1().constData())->trigger();
    if (!f.desktop.allAnswered() || f.desktop.fileDialogs.size() != 1) {
        return QStringLiteral("<no single file dialog>");
    }
    return f.desktop.fileDialogs[0].settings.folder;
}

} // namespace

void FileDialogFoldersTest::dialogOpensWhereTheCommandLastLooked_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("asksFirst"); // Export Log-ins asks before it shows its dialog
    QTest::addColumn<QString>("other");  // the command's counterpart, which keeps its own folder
    QTest::newRow("Import Bookmarks") << "mnuImportBookmarks" << false << "mnuExportBookmarks";
    QTest::newRow("Export Bookmarks") << "mnuExportBookmarks" << false << "mnuImportBookmarks";
    QTest::newRow("Import Log-ins") << "mnuImportLogins" << false << "mnuImportBookmarks";
    QTest::newRow("Export Log-ins") << "mnuExportLogins" << true << "mnuExportBookmarks";
}

void FileDialogFoldersTest::dialogOpensWhereTheCommandLastLooked()
{
    QFETCH(QString, action);
    QFETCH(bool, asksFirst);
    QFETCH(QString, other);
    // The folders the user picks files in, and the user's settings of this test alone, outlive
    // the program's runs.
    QTemporaryDir place;
    QVERIFY(place.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       place.filePath(QStringLiteral("config")));
    const QString firstFolder = place.filePath(QStringLiteral("first"));
    const QString secondFolder = place.filePath(QStringLiteral("second"));
    QVERIFY(QDir().mkpath(firstFolder) && QDir().mkpath(secondFolder));
    {
        SiteFixture f;
        QVERIFY(f.start(QStringList{QStringLiteral("Alpha")}));

        // Never the data folder the program runs in, where nobody looks for a file.
        QCOMPARE(runCommand(f, action, asksFirst, firstFolder + QStringLiteral("/sites.file")),
                 QDir::homePath());
        QCOMPARE(runCommand(f, action, asksFirst, secondFolder + QStringLiteral("/sites.file")),
                 firstFolder);
        // A cancelled dialog leaves the folder as it was.
        f.desktop.clear();
        if (asksFirst) {
            f.desktop.queueAnswer(platform::Answer::Yes);
        }
        f.desktop.queueFile(QString());
        f.main().action(action.toLatin1().constData())->trigger();
        QVERIFY(f.desktop.allAnswered());
        // The other command has a folder of its own.
        const bool otherAsks = other == QStringLiteral("mnuExportLogins");
        QCOMPARE(runCommand(f, other, otherAsks, firstFolder + QStringLiteral("/other.file")),
                 QDir::homePath());
    }

    // Started again: the folder chosen last, until it is gone.
    {
        SiteFixture f;
        QVERIFY(f.start(QStringList{QStringLiteral("Alpha")}));
        QCOMPARE(runCommand(f, action, asksFirst, secondFolder + QStringLiteral("/sites.file")),
                 secondFolder);
        QVERIFY(QDir(secondFolder).removeRecursively());
        QCOMPARE(runCommand(f, action, asksFirst, firstFolder + QStringLiteral("/sites.file")),
                 QDir::homePath());
    }
}

QTEST_MAIN(FileDialogFoldersTest)
#include "tst_filedialogfolders.moc"
