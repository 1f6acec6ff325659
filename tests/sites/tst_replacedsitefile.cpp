#include "AddSiteDialog.h"
#include "LiteCommands.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

// A sync program has renamed a new copy of www.mdb over the one a window has open. Both
// editions carry on in the new copy, by themselves once the folder has settled: the full
// edition's list is filled again with the site shown kept, and what was typed waits for the
// user to move on, then goes through the changed-elsewhere check of the new copy.
class TestReplacedSiteFile : public QObject
{
    Q_OBJECT

private slots:
    void fullEditionFollows();
    void pendingEditWaitsForTheMove_data();
    void pendingEditWaitsForTheMove();
    void liteFollows();
};

namespace {

const QString Updated = QStringLiteral("Updated from another copy of the file.");

// What a sync program does: a copy of the file as it stands, changed by sql, renamed over it.
void deliverCopy(const QString& folder, const QString& sql)
{
    const QString file = QDir(folder).filePath(QStringLiteral("www.mdb"));
    const QString copy = QDir(folder).filePath(QStringLiteral(".syncthing.www.mdb.tmp"));
    QVERIFY(QFile::copy(file, copy));
    store::Connection db = store::Connection::open(copy);
    db.exec(sql.toUtf8().constData());
    std::filesystem::rename(copy.toStdString(), file.toStdString());
}

QStringList listed(SiteFixture& f)
{
    QStringList names;
    for (int i = 0; i < f.list().count(); ++i) {
        names << f.list().item(i);
    }
    return names;
}

QString status(SiteFixture& f)
{
    return f.main().findChild<QLabel*>(QStringLiteral("Label5"))->text();
}

} // namespace

void TestReplacedSiteFile::fullEditionFollows()
{
    SiteFixture f;
    QVERIFY(f.start(QStringList{"Alpha", "Beta"}));
    f.list().select(1);
    QCOMPARE(f.text1().text(), QString("Beta"));
    deliverCopy(f.data.dir(), "INSERT INTO WWW(Name) VALUES('Gamma')");
    QTRY_COMPARE(listed(f), QStringList({"Alpha", "Beta", "Gamma"}));
    QCOMPARE(f.text1().text(), QString("Beta"));
    QCOMPARE(f.list().selectedIndex(), 1);
    QCOMPARE(status(f), Updated);
    // A command writes into the new copy.
    f.commands().addSite();
    AddSiteDialog* dialog = f.commands().addBox();
    QVERIFY(dialog);
    dialog->nameBox()->setText("Delta");
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QVERIFY(f.desktop.messages.isEmpty());
    QCOMPARE(f.storedNames(), QStringList({"Alpha", "Beta", "Gamma", "Delta"}));
}

void TestReplacedSiteFile::pendingEditWaitsForTheMove_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("storedAddress");
    QTest::newRow("another site changed in the new copy: saved there")
        << "UPDATE WWW SET Address = 'theirs' WHERE Name = 'Beta'" << QString() << "typed";
    QTest::newRow("the same site changed in the new copy: refused, the edit kept")
        << "UPDATE WWW SET Address = 'theirs' WHERE Name = 'Alpha'"
        << "This site was changed elsewhere since it was shown; it was not saved."
        << "theirs";
}

void TestReplacedSiteFile::pendingEditWaitsForTheMove()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, told);
    QFETCH(QString, storedAddress);
    SiteFixture f;
    QVERIFY(f.start(QStringList{"Alpha", "Beta"}));
    f.text2().selectAll();
    QTest::keyClicks(&f.text2(), "typed");
    deliverCopy(f.data.dir(), elsewhere);
    QTRY_COMPARE(status(f), Updated);
    // Followed, nothing is saved or told until the user moves on.
    QVERIFY(f.desktop.messages.isEmpty());
    QCOMPARE(f.text2().text(), QString("typed"));
    if (!told.isEmpty()) {
        f.desktop.queueAnswer(platform::Answer::Ok);
    }
    f.data1().nextButton()->click();
    QCOMPARE(f.desktop.messages.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(f.desktop.messages[0].text, told);
        QCOMPARE(f.text2().text(), QString("typed"));
    }
    QCOMPARE(f.data.queryValue("www.mdb", "SELECT Address FROM WWW WHERE Name = 'Alpha'"),
             store::Value(storedAddress));
    QVERIFY(f.desktop.unexpected.isEmpty());
}

void TestReplacedSiteFile::liteFollows()
{
    TestData data;
    data.makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    const QString before = QDir::currentPath();
    QDir::setCurrent(data.dir());
    FakeDesktop desktop(QStringLiteral("Lite"));
    LiteWindow lite(desktop);
    QVERIFY(lite.startUp());
    QDir::setCurrent(before);
    lite.navigator().nextButton()->click();
    QCOMPARE(lite.windowTitle(), QString("Lite - Beta"));
    deliverCopy(data.dir(), "DELETE FROM WWW WHERE Name = 'Alpha'; "
                            "INSERT INTO WWW(Name) VALUES('Gamma')");
    // Before the command runs: Add writes into the new copy, never into the deleted file
    // (which SQLite refuses as read-only).
    lite.action("add")->trigger();
    AddSiteDialog* dialog = lite.commands().addBox();
    QVERIFY(dialog);
    dialog->nameBox()->setText("Delta");
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QVERIFY(desktop.messages.isEmpty());
    QCOMPARE(data.storedNames("www.mdb"), QStringList({"Beta", "Gamma", "Delta"}));
    // Lite says nothing of the new copy: its caption names the site shown.
    QVERIFY(lite.windowTitle().startsWith("Lite - "));
    QVERIFY(desktop.unexpected.isEmpty());
}

QTEST_MAIN(TestReplacedSiteFile)
#include "tst_replacedsitefile.moc"
