#include "AddSiteDialog.h"
#include "FakeDesktop.h"
#include "LiteCommands.h"
#include "LiteWindow.h"
#include "MainWindow.h"
#include "PasswordPane.h"
#include "RecordNavigator.h"
#include "SiteDirectory.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// The two editions on one data folder: the full edition's name list after Refresh Database,
// when the Lite edition (another program) or another connection has changed the sites, and
// when nothing but the window itself has.
class TestTwoEditions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refreshFollowsOtherWriters_data();
    void refreshFollowsOtherWriters();
    void editOfARecordDeletedElsewhere_data();
    void editOfARecordDeletedElsewhere();

private:
    std::unique_ptr<SiteFixture> m_f;
};

namespace {

const char LiteAdds[] = "--lite-adds";

// The Lite edition as its user runs it, in a program of its own: started on the folder, Add,
// the name typed, Add clicked. Exits 0 when the site was added without a message.
int liteAdds(const QString& folder, const QString& name)
{
    QDir::setCurrent(folder);
    FakeDesktop desktop(QStringLiteral("Lite"));
    LiteWindow lite(desktop);
    if (!lite.startUp()) {
        return 2;
    }
    lite.commands().showAddBox();
    AddSiteDialog* dialog = lite.commands().addBox();
    if (!dialog) {
        return 3;
    }
    dialog->nameBox()->setText(name);
    dialog->addressBox()->setText(QStringLiteral("https://lite.example.org/"));
    dialog->addButton()->click();
    return desktop.messages.isEmpty() && desktop.unexpected.isEmpty() ? 0 : 4;
}

} // namespace

void TestTwoEditions::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestTwoEditions::cleanup()
{
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
}

void TestTwoEditions::refreshFollowsOtherWriters_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("listAfter");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<int>("selectedAfter");
    // The list is filled again as at start-up; the first site is current, its name selected.
    QTest::newRow("the Lite edition adds a site")
        << "lite adds" << QStringList{"Alpha", "Beta", "Zeta"} << "Alpha" << 0;
    QTest::newRow("another connection renames a site")
        << "UPDATE WWW SET Name = 'Bravo' WHERE Name = 'Beta'" << QStringList{"Alpha", "Bravo"}
        << "Alpha" << 0;
    QTest::newRow("another connection deletes the first site")
        << "DELETE FROM WWW WHERE Name = 'Alpha'" << QStringList{"Beta"} << "Beta" << 0;
    QTest::newRow("another connection leaves the first site without a name")
        << "UPDATE WWW SET Name = NULL WHERE Name = 'Alpha'" << QStringList{"Beta"} << "<null>"
        << -1;
    // Nothing changed outside: the list is not filled again, so an entry only the list holds
    // stays, and the window's own rename is in it as its Validate wrote it.
    QTest::newRow("only this window changed the file")
        << "own rename" << QStringList{"Alpine", "Beta", "Listed only"} << "Alpine" << 0;
}

void TestTwoEditions::refreshFollowsOtherWriters()
{
    QFETCH(QString, change);
    QFETCH(QStringList, listAfter);
    QFETCH(QString, currentAfter);
    QFETCH(int, selectedAfter);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->list().select(1);
    QCOMPARE(m_f->currentName(), QString("Beta"));
    m_f->list().append(QStringLiteral("Listed only"));
    if (change == "lite adds") {
        QProcess lite;
        lite.start(QCoreApplication::applicationFilePath(),
                   {QString::fromLatin1(LiteAdds), m_f->data.dir(), QStringLiteral("Zeta")});
        QVERIFY(lite.waitForFinished(60000));
        QCOMPARE(lite.exitStatus(), QProcess::NormalExit);
        QCOMPARE(lite.exitCode(), 0);
    } else if (change == "own rename") {
        m_f->list().select(0);
        m_f->text1().selectAll();
        QTest::keyClicks(&m_f->text1(), "Alpine");
        m_f->data1().nextButton()->click();
    } else {
        m_f->data.exec("www.mdb", change);
    }
    m_f->main().refreshDatabase();
    QCOMPARE(m_f->list().items(), listAfter);
    QCOMPARE(m_f->currentName(), currentAfter);
    QCOMPARE(m_f->list().selectedIndex(), selectedAfter);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    QCOMPARE(m_f->desktop.messages.size(), 0);
    // The arrows and the list reach the same sites.
    m_f->data1().lastButton()->click();
    QCOMPARE(m_f->currentName(), m_f->storedNames().last());
}

void TestTwoEditions::editOfARecordDeletedElsewhere_data()
{
    QTest::addColumn<QString>("record"); // "site", "site by Lite" or "login"
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("exitFirst"); // Exit is the first command after the delete
    for (const char* record : {"site", "site by Lite", "login"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, added again").arg(record)))
            << record << int(platform::Answer::Yes) << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, dropped").arg(record)))
            << record << int(platform::Answer::No) << false;
    }
    QTest::newRow("site, Exit at once, added again")
        << "site" << int(platform::Answer::Yes) << true;
    QTest::newRow("login, Exit at once, dropped") << "login" << int(platform::Answer::No) << true;
}

// Another program (the Lite edition's Delete, or any other) deletes the record being edited:
// the next move asks once whether to add the edit again as a new record, and whatever the
// answer every command works afterwards; Exit ends the program without a further question.
void TestTwoEditions::editOfARecordDeletedElsewhere()
{
    QFETCH(QString, record);
    QFETCH(int, answer);
    QFETCH(bool, exitFirst);
    const bool yes = answer == platform::Answer::Yes;
    const bool login = record == "login";
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    store::RecordNavigator* navigator = &m_f->data1();
    QLineEdit* typedInto = &m_f->text2();
    if (login) {
        // One log-in, sealed as every log-in added in the window is.
        PasswordPane& passwords = *m_f->main().passwords();
        store::Recordset& logins = passwords.navigator().recordset();
        logins.addNew();
        logins.setValue(QStringLiteral("site"), QStringLiteral("Alpha"));
        logins.setValue(QStringLiteral("user"), QStringLiteral("ann"));
        logins.setValue(QStringLiteral("password"), QStringLiteral("s3cret"));
        logins.update();
        passwords.refresh();
        m_f->main().showTab(Tab::Passwords);
        navigator = &passwords.navigator();
        typedInto = m_f->main().findChild<QLineEdit*>("Text6");
    }
    QVERIFY(typedInto);
    typedInto->selectAll();
    QTest::keyClicks(typedInto, "typed");
    if (record == "site by Lite") {
        FakeDesktop liteDesktop(QStringLiteral("Lite"));
        LiteWindow lite(liteDesktop);
        QVERIFY(lite.startUp());
        QCOMPARE(lite.windowTitle(), QString("Lite - Alpha"));
        liteDesktop.queueAnswer(platform::Answer::Ok);
        lite.commands().deleteSite();
        QVERIFY(liteDesktop.allAnswered());
    } else if (login) {
        m_f->data.exec("pass.mdb", "DELETE FROM PASS");
    } else {
        m_f->data.exec("www.mdb", "DELETE FROM WWW WHERE Name = 'Alpha'");
    }

    FakeDesktop& desktop = m_f->desktop;
    desktop.queueAnswer(answer);
    if (exitFirst) {
        QVERIFY(m_f->main().close());
    } else {
        navigator->nextButton()->click();
    }
    QCOMPARE(desktop.messages.size(), 1);
    QCOMPARE(desktop.messages[0].text,
             QString("The change could not be saved.\nThe record is no longer in the file: "
                     "another program has deleted it, or the file is damaged.\n\nAdd it again "
                     "as a new %1?")
                 .arg(login ? "log-in" : "site"));
    QCOMPARE(desktop.messages[0].style, platform::Style::YesNo | platform::Style::Exclamation);
    QVERIFY(desktop.allAnswered());

    if (login) {
        // Added again, the log-in opens with its password, which the file holds sealed.
        QCOMPARE(m_f->data.queryValue("pass.mdb", "SELECT group_concat(site || ' ' || user) "
                                                  "FROM PASS"),
                 yes ? store::Value("Alpha typed") : store::Value());
        QCOMPARE(m_f->data.queryValue("pass.mdb", "SELECT count(*) FROM PASS WHERE password "
                                                  "LIKE '%s3cret%'"),
                 store::Value("0"));
        if (exitFirst) {
            return;
        }
        m_f->main().refreshDatabase();
        QCOMPARE(navigator->currentValue(QStringLiteral("password")),
                 yes ? std::optional<store::Value>(store::Value("s3cret")) : std::nullopt);
    } else {
        QStringList stored;
        for (const TestData::Site& site : m_f->data.storedSites("www.mdb")) {
            stored << site.name.value_or("<null>") + u' ' + site.address.value_or("<null>");
        }
        QCOMPARE(stored, yes ? QStringList({"Beta https://beta.example.org/", "Alpha typed"})
                             : QStringList({"Beta https://beta.example.org/"}));
        if (exitFirst) {
            return;
        }
        // The list names what the file holds.
        QCOMPARE(m_f->list().items(), yes ? QStringList({"Alpha", "Beta"}) : QStringList({"Beta"}));
        QCOMPARE(m_f->currentName(), QString("Beta"));
    }

    // Every command works again, with no further question: the arrows, Refresh, Exit.
    navigator->firstButton()->click();
    navigator->lastButton()->click();
    m_f->main().refreshDatabase();
    QVERIFY(m_f->main().close());
    QCOMPARE(desktop.messages.size(), 1);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], LiteAdds) == 0) {
        return liteAdds(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    TestTwoEditions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twoeditions.moc"
