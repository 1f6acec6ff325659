#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The two programs started as processes: --help and --version print and end, a command line
// they cannot read ends with the usage on standard error, and a folder without the data files
// is named with the way the installed program is started.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void fileCommandsNeedNoDisplay_data();
    void fileCommandsNeedNoDisplay();
    void missingDataFiles_data();
    void missingDataFiles();
};

namespace {

QString program(const QString& edition)
{
    return QString::fromLocal8Bit(edition == "full" ? FULL_PROGRAM : LITE_PROGRAM);
}

QString command(const QString& edition)
{
    return edition == "full" ? "drovemark" : "drovemark-lite";
}

} // namespace

void TestCommandLine::options_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // how standard output starts
    QTest::addColumn<QString>("err"); // how standard error starts
    for (const QString edition : {"full", "lite"}) {
        const QString name = command(edition);
        const QString usage = "Usage: " + name + " [options]\n";
        const char* e = edition == "full" ? "full: " : "lite: ";
        QTest::addRow("%s--help", e) << edition << QStringList{"--help"} << 0 << usage << "";
        QTest::addRow("%s-h", e) << edition << QStringList{"-h"} << 0 << usage << "";
        QTest::addRow("%s--version", e)
            << edition << QStringList{"--version"} << 0 << name + " " PROJECT_VERSION "\n"
            << "";
        QTest::addRow("%s-v", e) << edition << QStringList{"-v"} << 0
                                 << name + " " PROJECT_VERSION "\n"
                                 << "";
        QTest::addRow("%sunknown option", e) << edition << QStringList{"--frobnicate"} << 2 << ""
                                             << name + ": Unknown option 'frobnicate'.\n\n" + usage;
        QTest::addRow("%sunknown short option", e) << edition << QStringList{"-x"} << 2 << ""
                                                   << name + ": Unknown option 'x'.\n\n" + usage;
        QTest::addRow("%sa stray argument", e)
            << edition << QStringList{"www.mdb"} << 2 << ""
            << name + ": Unexpected argument 'www.mdb'.\n\n" + usage;
    }
}

void TestCommandLine::options()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess process;
    // Without a display: help and version need none.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(program(edition), arguments);
    QVERIFY(process.waitForFinished(10000));
    const QString stdOut = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    if (arguments.first().startsWith("-h") || arguments.first() == "--help") {
        QVERIFY(stdOut.contains("--version"));
    }
}

void TestCommandLine::fileCommandsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("full") << "full";
    QTest::newRow("lite") << "lite";
}

// A command run from a script or a terminal with no desktop at all: nothing in its
// environment names a display or a platform, and no plugin of Qt's (a platform, an image
// format, a style) is loaded for it.
void TestCommandLine::fileCommandsNeedNoDisplay()
{
    QFETCH(QString, edition);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    store::schema::createDatabase(dir.filePath("www.mdb"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    // The dynamic loader names every library it opens, plugins among them.
    environment.insert("LD_DEBUG", "files");
    environment.insert("LD_DEBUG_OUTPUT", dir.filePath("loaded"));
    process.setProcessEnvironment(environment);
    process.start(program(edition), {"--export-bookmarks", "out.html"});
    QVERIFY(process.waitForFinished(10000));
    const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, qPrintable(stdErr));
    QVERIFY(QString::fromLocal8Bit(process.readAllStandardOutput()).startsWith("Exported "));
    QVERIFY(QFile::exists(dir.filePath("out.html")));
    const QStringList logs = QDir(dir.path()).entryList({"loaded.*"}, QDir::Files);
    QVERIFY(!logs.isEmpty());
    for (const QString& name : logs) {
        QFile log(dir.filePath(name));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(log.readAll());
        QVERIFY(text.contains("libQt6Core"));
        QVERIFY2(!text.contains("/plugins/"), qPrintable(text));
    }
}

void TestCommandLine::missingDataFiles_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("err");
    QTest::newRow("full") << "full" << QStringList()
                          << "drovemark: The data files pass.mdb and www.mdb are missing";
    QTest::newRow("lite") << "lite" << QStringList()
                          << "drovemark-lite: The data file www.mdb is missing";
    // Qt's own options go through to Qt.
    QTest::newRow("lite, with Qt's -platform")
        << "lite" << QStringList{"-platform", "offscreen"}
        << "drovemark-lite: The data file www.mdb is missing";
}

void TestCommandLine::missingDataFiles()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QProcess process;
    process.setWorkingDirectory(empty.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(program(edition), arguments);
    QVERIFY(process.waitForStarted(10000));
    // The words go to standard error before the message box shows; the box waits for a user.
    QString stdErr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (stdErr += QString::fromLocal8Bit(process.readAllStandardError())).contains("home folder"),
        10000);
    process.kill();
    process.waitForFinished();
    QVERIFY2(stdErr.contains(err + " from the folder " + empty.path()), qPrintable(stdErr));
    QVERIFY2(stdErr.contains("Start it with the command " + command(edition)), qPrintable(stdErr));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
