#include "PasswordTab.h"

#include <QFile>
#include <QSignalSpy>
#include <filesystem>

// A sync program has renamed a new copy of pass.mdb over the one the Passwords tab has open.
// The tab carries on in the new copy: with the key it holds when the copy's vault holds that
// key, with the new copy's master password asked for as at start-up when not (a cancel locks
// the passwords), and a locked tab stays locked.
class TestReplacedPasswordFile : public QObject
{
    Q_OBJECT

private slots:
    void followsTheNewCopy_data();
    void followsTheNewCopy();
};

namespace {

const QString OtherMaster = QStringLiteral("Other-Computer-Master-77");

} // namespace

void TestReplacedPasswordFile::followsTheNewCopy_data()
{
    QTest::addColumn<bool>("sameKey");        // the copy's vault holds the key held here
    QTest::addColumn<bool>("lockedBefore");   // Lock was chosen before the copy came
    QTest::addColumn<QStringList>("answers"); // to the master password asked; "<cancel>"
    QTest::addColumn<bool>("lockedAfter");
    QTest::newRow("a log-in added elsewhere under the same key: nothing asked")
        << true << false << QStringList() << false;
    QTest::newRow("another master password: asked as at start-up")
        << false << false << QStringList{OtherMaster} << false;
    QTest::newRow("another master password, cancelled: the passwords locked")
        << false << false << QStringList{"<cancel>"} << true;
    QTest::newRow("locked before the copy came: still locked, nothing asked")
        << true << true << QStringList() << true;
}

void TestReplacedPasswordFile::followsTheNewCopy()
{
    QFETCH(bool, sameKey);
    QFETCH(bool, lockedBefore);
    QFETCH(QStringList, answers);
    QFETCH(bool, lockedAfter);
    TestData data;
    const QString path = passfile::make(
        data, "pass.mdb", {{"a.example", "ann", "pw-a"}, {"b.example", "bob", "pw-b"}}, Master);
    Tab tab;
    tab.open(path);
    tab.data2().nextButton()->click();
    QCOMPARE(tab.shown(), Entry({"b.example", "bob", "pw-b"}));

    // The copy that arrives: this file with a log-in added on the other computer, or one with
    // a vault of its own.
    const QString copy = data.path(".syncthing.pass.mdb.tmp");
    if (sameKey) {
        QVERIFY(QFile::copy(path, copy));
        Tab other;
        other.open(copy);
        other.addEntry("c.example", "cat", "pw-c");
    } else {
        passfile::make(data, ".syncthing.pass.mdb.tmp",
                       {{"b.example", "bob", "pw-b"}, {"c.example", "cat", "pw-c"}}, OtherMaster);
    }
    if (lockedBefore) {
        tab.pane.lock();
        QVERIFY(tab.pane.isLocked());
    }
    std::filesystem::rename(copy.toStdString(), path.toStdString());
    const int askedBefore = int(tab.prompt->calls.size());
    for (const QString& answer : answers) {
        tab.prompt->queue(answer == "<cancel>" ? std::nullopt : std::optional<QString>(answer));
    }
    QSignalSpy replaced(&tab.data2(), &store::RecordNavigator::fileReplaced);

    QCOMPARE(tab.pane.followReplacedFile(), !lockedBefore);
    QCOMPARE(int(tab.prompt->calls.size()) - askedBefore, int(answers.size()));
    QVERIFY(tab.prompt->allAnswered());
    QCOMPARE(tab.pane.isLocked(), lockedAfter);
    if (!lockedAfter) {
        QCOMPARE(replaced.count(), 1);
        // The log-in shown is found again by its site and user, its password open.
        QCOMPARE(tab.shown(), Entry({"b.example", "bob", "pw-b"}));
        QCOMPARE(tab.data2().recordset().recordCount(), sameKey ? 3 : 2);
    } else {
        QCOMPARE(tab.shown(), Entry());
        if (!lockedBefore) {
            QCOMPARE(tab.status, QString("The passwords stay locked."));
        }
    }
    QVERIFY(!tab.pane.followReplacedFile());
}

QTEST_MAIN(TestReplacedPasswordFile)
#include "tst_replacedpasswordfile.moc"
