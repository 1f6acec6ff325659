#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SearchDialog.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The search dialog and Find on the real main window.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void find_data();
    void find();
    void findsSiteMissingFromList();
    void emptyTextIsRefused();
    void history_data();
    void history();
    void dialogIsOnlyHidden();
    void topmostOnlyWhenCreated_data();
    void topmostOnlyWhenCreated();

private:
    // Shows the dialog, types the text and clicks Find.
    void findText(const QString& text);
    SearchDialog* dialog() { return m_f->commands().searchDialog(); }

    std::unique_ptr<SiteFixture> m_f;
};

void TestSearch::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestSearch::cleanup()
{
    // The window goes first, so that a failed check leaves nothing behind for the next test.
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    const bool unused = !m_f->desktop.allAnswered();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!unused, "a queued answer was not used");
}

void TestSearch::findText(const QString& text)
{
    m_f->main().searchCommand();
    QVERIFY(dialog());
    dialog()->combo()->lineEdit()->clear();
    QTest::keyClicks(dialog()->combo()->lineEdit(), text);
    QTest::mouseClick(dialog()->findButton(), Qt::LeftButton);
}

void TestSearch::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // empty: nothing matches

    QTest::newRow("inner text in other letter case") << "SITE"
                                                     << "Beta Site";
    QTest::newRow("first of several matches") << "ta"
                                              << "Beta Site";
    QTest::newRow("star stands for any run") << "b*s"
                                             << "Beta Site";
    QTest::newRow("question mark stands for one character") << "g?mma"
                                                            << "gamma";
    QTest::newRow("apostrophe stands for itself") << "a's"
                                                  << "Delta's";
    QTest::newRow("lone apostrophe") << "'"
                                     << "Delta's";
    QTest::newRow("percent stands for itself") << "%"
                                               << "100% Pure";
    QTest::newRow("underscore stands for itself") << "_"
                                                  << "under_score";
    QTest::newRow("name past two nameless records") << "omeg"
                                                    << "Omega";
    QTest::newRow("no match") << "zzz"
                              << "";
    QTest::newRow("apostrophe without a match") << "x'y"
                                                << "";
    QTest::newRow("percent is no wildcard") << "a%a"
                                            << "";
}

void TestSearch::find()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QVERIFY(m_f->start(QStringList{"<null>", "Alpha", "Beta Site", "gamma", "<null>", "Delta's",
                                   "100% Pure", "under_score", "Omega"}));
    // The hourglass is up while the navigator moves and down at the end, on every path.
    QList<int> pointers;
    connect(&m_f->data1(), &store::RecordNavigator::reposition, this,
            [&] { pointers << m_f->desktop.screenPointer; });
    if (found.isEmpty()) {
        m_f->desktop.queueAnswer(platform::Answer::Ok);
        m_f->desktop.onNextMessage([&] { QCOMPARE(m_f->desktop.screenPointer, 0); });
    }

    findText(text);

    if (found.isEmpty()) {
        QCOMPARE(m_f->desktop.messages.size(), 1);
        QCOMPARE(m_f->desktop.messages[0].text, QString("There were no records found !"));
        QCOMPARE(m_f->desktop.messages[0].style, 48);
        QCOMPARE(m_f->desktop.messages[0].title, QString("None"));
        QCOMPARE(m_f->currentName(), QString("<null>"));
        QCOMPARE(m_f->data1().recordset().position(), 0);
    } else {
        QCOMPARE(m_f->desktop.messages.size(), 0);
        QCOMPARE(m_f->currentName(), found);
        QCOMPARE(m_f->text1().text(), found);
        QCOMPARE(m_f->list().selectedIndex(), m_f->list().firstIndexOf(found));
    }
    QVERIFY(pointers.contains(11));
    QCOMPARE(m_f->desktop.screenPointer, 0);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    QCOMPARE(m_f->data1().recordSource(), store::RecordSource::fromTable("WWW"));
    // The whole table is back under the navigator.
    QCOMPARE(m_f->data1().recordset().recordCount(), 9);
    QVERIFY(!dialog()->isVisible());
}

void TestSearch::findsSiteMissingFromList()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta", "Gamma"}));
    // A list that lost the name (an edit the store refused, say): Find still goes to the site,
    // and the selection stays where the reload put it.
    m_f->list().removeAt(2);
    findText("gam");
    QCOMPARE(m_f->currentName(), QString("Gamma"));
    QCOMPARE(m_f->list().selectedIndex(), 0);
}

void TestSearch::emptyTextIsRefused()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    m_f->list().select(1);
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    findText("");
    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->desktop.messages[0].text,
             QString("There must be some criteria to search with !"));
    QCOMPARE(m_f->desktop.messages[0].style, 48);
    QCOMPARE(m_f->desktop.messages[0].title, QString("Drovemark"));
    QCOMPARE(m_f->currentName(), QString("Beta"));
    QCOMPARE(m_f->list().selectedIndex(), 1);
    QCOMPARE(m_f->desktop.screenPointer, 0);
    QVERIFY(!dialog()->isVisible());
}

void TestSearch::history_data()
{
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first text is added") << QStringList{"Alpha"} << QStringList{"Alpha"};
    QTest::newRow("same text again is added a second time")
        << QStringList{"Alpha", "Alpha"} << QStringList{"Alpha", "Alpha"};
    QTest::newRow("third time equals the second entry")
        << QStringList{"Alpha", "Alpha", "Alpha"} << QStringList{"Alpha", "Alpha"};
    QTest::newRow("text equal to the second entry only")
        << QStringList{"Alpha", "Beta", "Beta", "Alpha"} << QStringList{"Alpha", "Beta", "Alpha"};
    QTest::newRow("exact comparison: letter case counts")
        << QStringList{"Alpha", "Beta", "beta"} << QStringList{"Alpha", "Beta", "beta"};
    QTest::newRow("empty text first is not added") << QStringList{""} << QStringList{};
    QTest::newRow("empty text after two entries is added")
        << QStringList{"Alpha", "Beta", ""} << QStringList{"Alpha", "Beta", ""};
    QTest::newRow("empty text after one entry is not added")
        << QStringList{"Alpha", ""} << QStringList{"Alpha"};
}

void TestSearch::history()
{
    QFETCH(QStringList, searches);
    QFETCH(QStringList, expected);
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    for (const QString& text : searches) {
        if (text.isEmpty()) {
            m_f->desktop.queueAnswer(platform::Answer::Ok);
        }
        findText(text);
    }
    QCOMPARE(dialog()->history(), expected);
    QCOMPARE(m_f->desktop.messages.size(), int(searches.count(QString())));
}

void TestSearch::dialogIsOnlyHidden()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    findText("Beta");
    SearchDialog* first = dialog();
    QCOMPARE(first->objectName(), QString("SEngine"));
    QCOMPARE(first->windowTitle(), QString("Search Engine"));
    QTest::keyClicks(first->combo()->lineEdit(), "x");
    m_f->main().searchCommand();
    QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
    QVERIFY(!first->isVisible());
    m_f->main().searchCommand();
    QCOMPARE(dialog(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->searchText(), QString("Betax"));
    QCOMPARE(first->history(), QStringList({"Beta"}));
    // Enter runs Find; the box adds nothing to the history by itself.
    QTest::keyClick(first->combo()->lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(first->combo()->lineEdit(), Qt::Key_Return);
    QCOMPARE(first->history(), QStringList({"Beta", "Beta"}));
    QVERIFY(!first->isVisible());
}

void TestSearch::topmostOnlyWhenCreated_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::newRow("created with always on top") << true;
    QTest::newRow("created without always on top") << false;
}

void TestSearch::topmostOnlyWhenCreated()
{
    QFETCH(bool, onTop);
    QVERIFY(m_f->start(QStringList{"Alpha"}));
    m_f->main().action("mnuTop")->setChecked(onTop);
    m_f->main().searchCommand();
    QCOMPARE(m_f->desktop.isTopmost(dialog()), onTop);
    QTest::mouseClick(dialog()->cancelButton(), Qt::LeftButton);
    m_f->main().action("mnuTop")->setChecked(!onTop);
    m_f->main().searchCommand();
    QCOMPARE(m_f->desktop.isTopmost(dialog()), onTop);
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
