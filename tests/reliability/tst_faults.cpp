// A full disk and a failing disk under every save the site commands make: the fault is put on
// each write, sync and truncation the save makes in turn. The command must say so, the program
// must go on, the file must hold what it held before (never part of the change), and once the
// disk works again the same command must save the change in full.
#include "AddSiteDialog.h"
#include "FaultVfs.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteDirectory.h"
#include "SiteFixture.h"
#include "SiteList.h"
#include "TestData.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace store;

namespace {

struct Outcome
{
    QVector<TestData::Site> rows;
    bool intact = false;
};

// What a file holds, read afresh as the next start of the program would read it.
Outcome readBack(const QString& path)
{
    Outcome out;
    Connection db = Connection::open(path);
    Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    out.intact = check.step() && check.text(0) == Value(QStringLiteral("ok"));
    Statement st =
        db.prepare(QStringLiteral("SELECT Name, Address, Description FROM WWW ORDER BY rowid"));
    while (st.step()) {
        out.rows.append({st.text(0), st.text(1), st.text(2)});
    }
    return out;
}

bool same(const QVector<TestData::Site>& a, const QVector<TestData::Site>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.name == y.name && x.address == y.address && x.description == y.description;
    });
}

QString describe(const QVector<TestData::Site>& rows)
{
    QStringList parts;
    for (const TestData::Site& s : rows) {
        parts << QStringLiteral("%1/%2").arg(s.name.value_or("<null>"),
                                             s.address.value_or("<null>"));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void faultDuringSave_data();
    void faultDuringSave();
    void fullDiskDuringNewDatabaseCopy();

private:
    struct Command
    {
        // Runs the command once; the desktop has been told to answer whatever it asks.
        std::function<void(SiteFixture&, SiteCommands&)> run;
        // The message the command shows when the store fails with the given text.
        std::function<QString(const QString&)> failure;
        // Prompts the command asks before it writes, answered OK.
        int prompts = 0;
    };
    static Command command(const QString& name);
};

TestFaults::Command TestFaults::command(const QString& name)
{
    const auto saveFailed = [](const QString& e) {
        return QStringLiteral("The change could not be saved.\n") + e;
    };
    if (name == "edit an address") {
        return {[](SiteFixture& f, SiteCommands&) {
                    f.text2().selectAll();
                    QTest::keyClicks(&f.text2(), "https://changed.example/");
                    f.data1().nextButton()->click();
                },
                saveFailed};
    }
    if (name == "rename") {
        return {[](SiteFixture& f, SiteCommands&) {
                    f.text1().selectAll();
                    QTest::keyClicks(&f.text1(), "Alpine");
                    f.data1().nextButton()->click();
                },
                saveFailed};
    }
    if (name == "delete") {
        return {
            [](SiteFixture&, SiteCommands& c) { c.deleteSite(); },
            [](const QString& e) { return QStringLiteral("The site could not be deleted.\n") + e; },
            1};
    }
    // Add Site tells a fault of the disk from a duplicate name.
    return {[](SiteFixture&, SiteCommands& c) {
                c.addSite();
                AddSiteDialog* dialog = c.addBox();
                QTest::keyClicks(dialog->nameBox(), "Gamma");
                QTest::keyClicks(dialog->addressBox(), "https://gamma.example/");
                dialog->addButton()->click();
            },
            [](const QString& e) { return QStringLiteral("The site could not be added.\n") + e; }};
}

void TestFaults::faultDuringSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fault");
    for (const char* name : {"edit an address", "rename", "delete", "add a site"}) {
        QTest::addRow("%s, disk full", name) << QString(name) << int(FaultVfs::Fault::DiskFull);
        QTest::addRow("%s, I/O error", name) << QString(name) << int(FaultVfs::Fault::IoError);
    }
}

void TestFaults::faultDuringSave()
{
    QFETCH(QString, name);
    QFETCH(int, fault);
    const Command cmd = command(name);
    const QString error = fault == int(FaultVfs::Fault::DiskFull)
                              ? QStringLiteral("database or disk is full")
                              : QStringLiteral("disk I/O error");
    FaultVfs vfs;
    const QVector<TestData::Site> before = TestData::sitesNamed({"Alpha", "Beta"});

    // The file after the command has run on a working disk, and how many calls it made.
    QVector<TestData::Site> complete;
    int calls = 0;
    {
        TestData data;
        const QString path = data.makeSites("www.mdb", before);
        SiteFixture f;
        SiteCommands commands(f.directory(), [](const QString&) {});
        f.startTable(path);
        for (int i = 0; i < cmd.prompts; ++i) {
            f.desktop.queueAnswer(platform::Answer::Ok);
        }
        vfs.arm(1 << 30, FaultVfs::Fault(fault));
        cmd.run(f, commands);
        calls = vfs.calls();
        vfs.disarm();
        QVERIFY2(f.desktop.allAnswered(), qPrintable(f.desktop.unexpected.join('|')));
        complete = readBack(path).rows;
        QVERIFY(!same(complete, before));
    }
    QVERIFY(calls > 0);
    qInfo("%s: %d writes, syncs and truncations, each failed in turn; the message: %s",
          qPrintable(name), calls, qPrintable(cmd.failure(error).replace('\n', " / ")));

    for (int after = 0; after < calls; ++after) {
        const QString where =
            QStringLiteral("%1 with call %2 of %3 failing").arg(name).arg(after + 1).arg(calls);
        TestData data;
        const QString path = data.makeSites("www.mdb", before);
        SiteFixture f;
        SiteCommands commands(f.directory(), [](const QString&) {});
        f.startTable(path);
        const QStringList listBefore = f.list().items();
        for (int i = 0; i < cmd.prompts + 1; ++i) {
            f.desktop.queueAnswer(platform::Answer::Ok);
        }
        vfs.arm(after, FaultVfs::Fault(fault));
        cmd.run(f, commands);
        vfs.disarm();
        QVERIFY2(vfs.failed(), qPrintable(where));

        // Told, in the command's own words with the store's reason.
        QCOMPARE(f.desktop.messages.size(), cmd.prompts + 1);
        QVERIFY2(f.desktop.messages.last().text == cmd.failure(error),
                 qPrintable(where + ": " + f.desktop.messages.last().text));
        QCOMPARE(f.desktop.messages.last().style, int(platform::Style::Exclamation));
        QVERIFY(!f.directory().sync().suspended());
        // Nothing of the change, whether read through the open navigator or afresh.
        Statement st =
            f.data1().database().connection().prepare(QStringLiteral("SELECT count(*) FROM WWW"));
        QVERIFY2(st.step() && st.integer(0) == before.size(), qPrintable(where));
        const Outcome now = readBack(path);
        QVERIFY2(now.intact, qPrintable(where));
        QVERIFY2(same(now.rows, before),
                 qPrintable(where + ": the file holds " + describe(now.rows)));
        QCOMPARE(f.list().items(), listBefore);

        // The disk works again: the same command saves the change in full. What was typed in
        // the boxes and in the dialog is still there to be saved.
        f.desktop.clear();
        for (int i = 0; i < cmd.prompts; ++i) {
            f.desktop.queueAnswer(platform::Answer::Ok);
        }
        if (name == "edit an address" || name == "rename") {
            f.data1().nextButton()->click();
        } else if (name == "add a site") {
            AddSiteDialog* dialog = commands.addBox();
            QVERIFY2(dialog && dialog->isVisible(), qPrintable(where));
            QCOMPARE(dialog->nameText(), QString("Gamma"));
            QCOMPARE(dialog->addressText(), QString("https://gamma.example/"));
            dialog->addButton()->click();
        } else {
            cmd.run(f, commands);
        }
        QVERIFY2(f.desktop.allAnswered(),
                 qPrintable(where + ": " + f.desktop.unexpected.join('|')));
        QVERIFY2(same(readBack(path).rows, complete),
                 qPrintable(where + ": after the retry " + describe(readBack(path).rows)));
    }
}

void TestFaults::fullDiskDuringNewDatabaseCopy()
{
    // The template is copied over an existing file: a full disk part way through must leave
    // that file as it was. The file size limit plays the full disk; writes past it fail.
    TestData data;
    QVector<TestData::Site> many;
    for (int i = 0; i < 400; ++i) {
        many.append({QStringLiteral("Template%1").arg(i), QString(200, u'x'), QString(200, u'y')});
    }
    const QString blank = data.makeSites("blank.mdb", many);
    const QVector<TestData::Site> before = TestData::sitesNamed({"Kept"});
    const QString target = data.makeSites("mine.mdb", before);
    const qint64 templateSize = QFileInfo(blank).size();
    QVERIFY(templateSize > 128 * 1024);

    SiteFixture f;
    f.setAppDir(data.dir());
    SiteCommands commands(f.directory(), [](const QString&) {});
    f.startTable(data.makeSites("www.mdb", TestData::sitesNamed({"Alpha"})));
    f.desktop.queueFile(target);
    f.desktop.queueAnswer(platform::Answer::Ok);

    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(templateSize / 2);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    commands.newDatabase();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(f.desktop.messages.size(), 1);
    qInfo("the message: %s", qPrintable(QString(f.desktop.messages[0].text).replace('\n', " / ")));
    QVERIFY2(f.desktop.messages[0].text.startsWith(
                 QStringLiteral("The new database %1 could not be written.\n").arg(target)),
             qPrintable(f.desktop.messages[0].text));
    const Outcome now = readBack(target);
    QVERIFY(now.intact);
    QVERIFY(same(now.rows, before));
    // No half copy is left beside it, and the site database in use is still the old one.
    QCOMPARE(QDir(data.dir()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    QCOMPARE(f.data1().database().path(), data.path("www.mdb"));
    QCOMPARE(f.list().items(), QStringList({"Alpha"}));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
