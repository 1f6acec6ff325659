#include "AddSiteDialog.h"
#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SearchDialog.h"
#include "SiteCommands.h"
#include "SiteDirectory.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using platform::Answer::Ok;
using platform::Answer::Yes;

// Runs one command on the window; the answers it needs before the refusal are queued by the
// table, the refusal's own OK by the test.
using Command = void (*)(SiteFixture&);
Q_DECLARE_METATYPE(Command)

// An edit the store refuses to save (a name another site holds in other letter case), met by
// every command that leaves or reloads the current site: the refusal is told once, the edit
// stays on screen, the file and the list stay as they were, and the command goes no further.
class TestRefusedEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void refusalEndsCommand_data();
    void refusalEndsCommand();
    void correctedEditIsSavedByTheCommand();
    void textTypedWithNoRecordHoldsNothingUp();
    void goneSiteAddedAgainOnlyPastAddSiteChecks();

private:
    int refusals() const;
    // Every stored field of every site, one text a site.
    QStringList storedRows() const;

    std::unique_ptr<SiteFixture> m_f;
};

void TestRefusedEdit::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestRefusedEdit::cleanup()
{
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    const bool unused = !m_f->desktop.allAnswered();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!unused, "a queued answer was not used");
}

int TestRefusedEdit::refusals() const
{
    int count = 0;
    for (const FakeDesktop::Message& m : m_f->desktop.messages) {
        count += m.text.startsWith(QStringLiteral("The change could not be saved.")) ? 1 : 0;
    }
    return count;
}

QStringList TestRefusedEdit::storedRows() const
{
    QStringList rows;
    for (const TestData::Site& s : m_f->data.storedSites("www.mdb")) {
        rows << QStringList{s.name.value_or("<null>"), s.address.value_or("<null>"),
                            s.description.value_or("<null>")}
                    .join(u'|');
    }
    return rows;
}

namespace {

void nextArrow(SiteFixture& f)
{
    f.data1().nextButton()->click();
}
void listClick(SiteFixture& f)
{
    f.list().select(1);
}
void deleteSite(SiteFixture& f)
{
    f.commands().deleteSite();
}
void exitCommand(SiteFixture& f)
{
    f.main().exitCommand();
}
void refreshDatabase(SiteFixture& f)
{
    f.main().refreshDatabase();
}
void find(SiteFixture& f)
{
    f.commands().search();
    SearchDialog* dialog = f.commands().searchDialog();
    dialog->combo()->lineEdit()->setText(QStringLiteral("et"));
    dialog->findButton()->click();
}
// No file is given: the file dialog must not be shown.
void openDatabase(SiteFixture& f)
{
    f.commands().openDatabase();
}
void newDatabase(SiteFixture& f)
{
    f.commands().newDatabase();
}
// The import fills the list and reloads the sites once it has added any.
void importBookmarks(SiteFixture& f)
{
    f.main().action("mnuImportBookmarks")->trigger();
}
void addSite(SiteFixture& f)
{
    f.commands().addSite();
    AddSiteDialog* dialog = f.commands().addBox();
    dialog->nameBox()->setText(QStringLiteral("Delta"));
    dialog->addButton()->click();
}

} // namespace

void TestRefusedEdit::refusalEndsCommand_data()
{
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QList<int>>("answersBefore");
    struct Row
    {
        const char* name;
        Command command;
        QList<int> answersBefore;
    };
    const Row rows[] = {
        {"next arrow", nextArrow, {}},
        {"list click", listClick, {}},
        {"delete", deleteSite, {Ok}},
        {"exit", exitCommand, {}},
        {"refresh database", refreshDatabase, {}},
        {"find", find, {}},
        {"open database", openDatabase, {Yes}},
        {"new database", newDatabase, {}},
        {"add site", addSite, {}},
        {"import bookmarks", importBookmarks, {}},
    };
    for (const Row& row : rows) {
        QTest::addRow("rename, %s", row.name) << false << row.command << row.answersBefore;
    }
    // A new record the store refused stays pending; a name typed for it is refused the same
    // way (Delete has no stored record to act on then).
    for (const Row& row : rows) {
        if (row.command != deleteSite) {
            QTest::addRow("new record, %s", row.name) << true << row.command << row.answersBefore;
        }
    }
}

void TestRefusedEdit::refusalEndsCommand()
{
    QFETCH(bool, newRecord);
    QFETCH(Command, command);
    QFETCH(QList<int>, answersBefore);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    const QStringList storedBefore = storedRows();
    if (newRecord) {
        // As after Add Site for a name the store refused.
        m_f->data1().recordset().addNew();
    }
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "BETA");
    for (int answer : answersBefore) {
        m_f->desktop.queueAnswer(answer);
    }
    m_f->desktop.queueAnswer(Ok);
    command(*m_f);

    QCOMPARE(refusals(), 1);
    QCOMPARE(m_f->desktop.messages.size(), 1 + int(answersBefore.size()));
    QCOMPARE(m_f->desktop.fileDialogs.size(), 0);
    QCOMPARE(m_f->text1().text(), QString("BETA"));
    QCOMPARE(storedRows(), storedBefore);
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta"}));
    QCOMPARE(m_f->data1().databaseName(), m_f->data.path("www.mdb"));
    QCOMPARE(m_f->data1().editMode(), newRecord ? store::EditMode::AddNew : store::EditMode::None);
    if (!newRecord) {
        QCOMPARE(m_f->currentName(), QString("Alpha"));
        QCOMPARE(m_f->list().selectedIndex(), 0);
    }
    QCOMPARE(m_f->directory().sync().suspended(), false);
    if (AddSiteDialog* dialog = m_f->commands().addBox()) {
        // The dialog keeps what was typed for another try.
        QCOMPARE(dialog->nameBox()->text(), QString("Delta"));
    }
}

void TestRefusedEdit::correctedEditIsSavedByTheCommand()
{
    // Once corrected, the same commands save the edit and go on.
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "BETA");
    m_f->desktop.queueAnswer(Ok);
    m_f->main().refreshDatabase();
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "Alpine");
    m_f->main().refreshDatabase();
    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->storedNames(), QStringList({"Alpine", "Beta"}));
    QCOMPARE(m_f->list().items(), QStringList({"Alpine", "Beta"}));
    QCOMPARE(m_f->text1().text(), QString("Alpine"));
    QCOMPARE(m_f->list().selectedIndex(), 0);
}

void TestRefusedEdit::textTypedWithNoRecordHoldsNothingUp()
{
    // An empty table shows no record: what is typed there has nowhere to be saved, so the
    // refusal is told and the window still closes, and Refresh Database still reloads.
    QVERIFY(m_f->start(QStringList{}));
    m_f->main().show();
    QTest::keyClicks(&m_f->text2(), "https://nowhere.example/");
    m_f->desktop.queueAnswer(Ok);
    m_f->main().refreshDatabase();
    QCOMPARE(refusals(), 1);
    QCOMPARE(m_f->text2().text(), QString());
    QTest::keyClicks(&m_f->text2(), "https://nowhere.example/");
    m_f->desktop.queueAnswer(Ok);
    QVERIFY(m_f->main().close());
    QCOMPARE(refusals(), 2);
    QCOMPARE(m_f->storedNames(), QStringList());
}

// A site deleted elsewhere while its name was edited into one Add Site refuses: Yes to adding it
// again tells Add Site's refusal, adds nothing, and holds nothing up.
void TestRefusedEdit::goneSiteAddedAgainOnlyPastAddSiteChecks()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->text1().selectAll();
    QTest::keyClicks(&m_f->text1(), "Bob's");
    m_f->data.exec("www.mdb", "DELETE FROM WWW WHERE Name = 'Alpha'");
    m_f->desktop.queueAnswer(Yes);
    m_f->desktop.queueAnswer(Ok);
    m_f->data1().nextButton()->click();
    QCOMPARE(m_f->desktop.messages.size(), 2);
    QVERIFY(m_f->desktop.messages[0].text.endsWith("\n\nAdd it again as a new site?"));
    QCOMPARE(m_f->desktop.messages[1].text,
             QString("The name field can not contain any apostrophes (')"));
    QCOMPARE(m_f->desktop.messages[1].title, QString("Apostrophe"));
    QCOMPARE(m_f->storedNames(), QStringList({"Beta"}));
    QCOMPARE(m_f->list().items(), QStringList({"Beta"}));
    QCOMPARE(m_f->currentName(), QString("Beta"));
    QVERIFY(m_f->main().close());
    QCOMPARE(m_f->desktop.messages.size(), 2);
}

QTEST_MAIN(TestRefusedEdit)
#include "tst_refusededit.moc"
