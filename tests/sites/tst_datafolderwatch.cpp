#include "DataFolderWatch.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

// The watch on the data folder says once per burst that the data changed, and never for the
// files that are no data: the sync programs' temporary files and SQLite's journals.
class TestDataFolderWatch : public QObject
{
    Q_OBJECT

private slots:
    void toldOncePerBurst_data();
    void toldOncePerBurst();
};

namespace {

void write(const QDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

void TestDataFolderWatch::toldOncePerBurst_data()
{
    QTest::addColumn<QString>("burst");
    QTest::addColumn<int>("told");
    QTest::newRow("a new copy written aside and renamed over the file") << "deliver" << 1;
    QTest::newRow("a conflict copy put beside the file") << "conflict" << 1;
    QTest::newRow("a sync program's temporary file only") << "temporary" << 0;
    QTest::newRow("a partial download only") << "part" << 0;
    QTest::newRow("SQLite's journal made and deleted") << "journal" << 0;
}

void TestDataFolderWatch::toldOncePerBurst()
{
    QFETCH(QString, burst);
    QFETCH(int, told);
    QTemporaryDir dir;
    const QDir folder(dir.path());
    write(folder, "www.mdb", "first");
    DataFolderWatch watch;
    watch.watchFoldersOf({folder.filePath("www.mdb"), folder.filePath("pass.mdb")});
    QCOMPARE(watch.folders(), QStringList{folder.absolutePath()});
    QSignalSpy changed(&watch, &DataFolderWatch::folderChanged);

    if (burst == "deliver") {
        // Syncthing's steps: the temporary file, written in pieces, then renamed.
        write(folder, ".syncthing.www.mdb.tmp", "sec");
        QTest::qWait(50);
        write(folder, ".syncthing.www.mdb.tmp", "second");
        std::filesystem::rename(folder.filePath(".syncthing.www.mdb.tmp").toStdString(),
                                folder.filePath("www.mdb").toStdString());
    } else if (burst == "conflict") {
        write(folder, "www.sync-conflict-20270102-192424-OXMAQJR.mdb", "theirs");
    } else if (burst == "temporary") {
        write(folder, "~syncthing~www.mdb.tmp", "partly");
    } else if (burst == "part") {
        write(folder, "www.mdb.part", "partly");
    } else if (burst == "journal") {
        write(folder, "www.mdb-journal", "pages");
        QVERIFY(QFile::remove(folder.filePath("www.mdb-journal")));
    }
    QTest::qWait(DataFolderWatch::settleTime() * 3);
    QCOMPARE(changed.count(), told);
}

QTEST_MAIN(TestDataFolderWatch)
#include "tst_datafolderwatch.moc"
