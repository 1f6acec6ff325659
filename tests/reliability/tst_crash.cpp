// The program killed in the middle of writing: a child process (this same program, started
// with DROVEMARK_CRASH_CHILD set) adds sites through the store as fast as it can and prints
// the number of each one as soon as its save has returned. The test kills it with SIGKILL at a
// random moment, again and again on the same file; after every kill the file must open, pass
// SQLite's integrity check, and hold every site whose save had returned.
#include "Database.h"
#include "RecordNavigator.h"
#include "Recordset.h"
#include "TestData.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <random>
#include <set>
#include <unistd.h>

using namespace store;

namespace {

constexpr int Kills = 30;
constexpr quint64 CiSeed = 20261224;

// The child: adds sites numbered from `first` on until it is killed.
int writeUntilKilled(const QString& path, qint64 first)
{
    try {
        auto db = Database::open(path);
        Recordset rs(*db, RecordSource::fromTable(QStringLiteral("WWW")));
        for (qint64 n = first;; ++n) {
            rs.addNew();
            rs.setValue(QStringLiteral("Name"), QStringLiteral("Site %1").arg(n));
            rs.setValue(QStringLiteral("Address"), QStringLiteral("https://%1.example/").arg(n));
            rs.setValue(QStringLiteral("Description"), QString(300 + int(n % 500), u'd'));
            rs.update();
            const QByteArray line = QByteArray::number(n) + '\n';
            // Straight to the pipe, no buffer in between: printed means saved.
            if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size()) {
                return 3;
            }
        }
    } catch (const StoreError& e) {
        const QByteArray text = e.text().toUtf8() + '\n';
        // A report that cannot be written has nowhere else to go.
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, text.constData(), size_t(text.size()));
        return 2;
    }
}

} // namespace

class TestCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileWriting();
};

void TestCrash::killedWhileWriting()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("DROVEMARK_SEED").toULongLong(&ok);
    std::mt19937_64 rng(ok ? seed : CiSeed);
    TestData data;
    const QString path = data.makeSites("www.mdb", TestData::sitesNamed({"Alpha"}));
    std::set<qint64> committed;
    qint64 next = 1;
    int killedMidWrite = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        const QString where =
            QStringLiteral("seed %1, kill %2").arg(ok ? seed : CiSeed).arg(kill + 1);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DROVEMARK_CRASH_CHILD", path);
        env.insert("DROVEMARK_CRASH_FROM", QString::number(next));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForStarted(), qPrintable(where));
        // Once it writes, let it run for a random while before the kill.
        QVERIFY2(child.waitForReadyRead(10000),
                 qPrintable(where + ": " + child.readAllStandardError()));
        QTest::qSleep(int(rng() % 25));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (!line.isEmpty()) {
                committed.insert(line.toLongLong());
                next = std::max(next, line.toLongLong() + 1);
            }
        }
        // A site saved but not yet printed when the kill came is in the file too; the next
        // child starts past it.
        next += 1;

        // The next start of the program: a hot journal left by the kill is rolled back here.
        QFile journal(path + "-journal");
        if (journal.exists() && journal.size() > 0) {
            ++killedMidWrite;
        }
        Connection db = Connection::open(path);
        Statement check = db.prepare("PRAGMA integrity_check");
        QVERIFY2(check.step() && check.text(0) == Value("ok"), qPrintable(where));
        std::set<qint64> stored;
        Statement st = db.prepare("SELECT Name FROM WWW WHERE Name LIKE 'Site %'");
        while (st.step()) {
            stored.insert(st.text(0)->mid(5).toLongLong());
        }
        for (const qint64 n : committed) {
            QVERIFY2(stored.count(n),
                     qPrintable(where + QStringLiteral(": site %1 was saved and is gone").arg(n)));
        }
        QVERIFY2(stored.size() <= committed.size() + size_t(kill + 1), qPrintable(where));
    }
    // The navigator opens the file the kills left as any other.
    RecordNavigator nav;
    nav.setDatabaseName(path);
    nav.setRecordSource(RecordSource::fromTable("WWW"));
    nav.refresh();
    QVERIFY(nav.recordset().recordCount() >= qint64(committed.size()) + 1);
    qInfo("%d kills, %d of them with a save under way, %zu saves returned", Kills, killedMidWrite,
          committed.size());
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("DROVEMARK_CRASH_CHILD")) {
        return writeUntilKilled(qEnvironmentVariable("DROVEMARK_CRASH_CHILD"),
                                qEnvironmentVariable("DROVEMARK_CRASH_FROM").toLongLong());
    }
    QApplication app(argc, argv);
    TestCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash.moc"
