#include "AddSiteDialog.h"
#include "MainWindow.h"
#include "RecordNavigator.h"
#include "SiteCommands.h"
#include "SiteFixture.h"
#include "SiteList.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The Add Site dialog on the real main window: its checks, the insert and the list.
class TestAddSite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addsSiteAtEndOfList();
    void addsToEmptyTable();
    void refusesName_data();
    void refusesName();
    void refusedRecordStaysPending();
    void oneDialogAtATime();
    void nameBoxClickOpensDialog_data();
    void nameBoxClickOpensDialog();
    void topmostOnLoad_data();
    void topmostOnLoad();

private:
    // Opens the dialog and fills its boxes.
    AddSiteDialog* fill(const QString& name, const QString& address, const QString& description);
    QPlainTextEdit* description(AddSiteDialog* dialog)
    {
        return qobject_cast<QPlainTextEdit*>(dialog->descriptionBox());
    }

    std::unique_ptr<SiteFixture> m_f;
};

void TestAddSite::init()
{
    m_f = std::make_unique<SiteFixture>();
}

void TestAddSite::cleanup()
{
    // The window goes first, so that a failed check leaves nothing behind for the next test.
    const bool unexpected = !m_f->desktop.unexpected.isEmpty();
    const bool unused = !m_f->desktop.allAnswered();
    m_f.reset();
    QVERIFY2(!unexpected, "a prompt nobody expected was shown");
    QVERIFY2(!unused, "a queued answer was not used");
}

AddSiteDialog* TestAddSite::fill(const QString& name, const QString& address, const QString& text)
{
    m_f->commands().addSite();
    AddSiteDialog* dialog = m_f->commands().addBox();
    if (dialog) {
        QTest::keyClicks(dialog->nameBox(), name);
        QTest::keyClicks(dialog->addressBox(), address);
        description(dialog)->setPlainText(text);
    }
    return dialog;
}

void TestAddSite::addsSiteAtEndOfList()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta", "Gamma"}));
    m_f->list().select(1);
    QCOMPARE(m_f->currentName(), QString("Beta"));
    // An unsaved edit of the current site is saved by the scan's first move.
    auto* text2 = m_f->main().findChild<QLineEdit*>("Text2");
    text2->selectAll();
    QTest::keyClicks(text2, "https://beta.example.net/");

    AddSiteDialog* dialog = fill(" New  site ", "https://new.example.org/", "It's new\nTwo lines");
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QString("AddBox"));
    QCOMPARE(dialog->windowTitle(), QString("Add Site to Directory"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);

    QCOMPARE(m_f->desktop.messages.size(), 0);
    const QVector<TestData::Site> stored = m_f->data.storedSites("www.mdb");
    QCOMPARE(stored.size(), 4);
    QCOMPARE(stored[1].address, store::Value("https://beta.example.net/"));
    // Written as typed: nothing trimmed.
    QCOMPARE(stored[3].name, store::Value(" New  site "));
    QCOMPARE(stored[3].address, store::Value("https://new.example.org/"));
    QCOMPARE(stored[3].description, store::Value("It's new\nTwo lines"));
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta", "Gamma", " New  site "}));
    // The first site is current and named in the caption; the selection did not move.
    QCOMPARE(m_f->currentName(), QString("Alpha"));
    QCOMPARE(m_f->main().windowTitle(), QString("Tanselby Drovemark - Alpha"));
    QCOMPARE(m_f->list().selectedIndex(), 1);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    QTRY_VERIFY(!m_f->commands().addBox());
}

void TestAddSite::addsToEmptyTable()
{
    QVERIFY(m_f->start(QStringList{}));
    AddSiteDialog* dialog = fill("Solo", "", "");
    QVERIFY(dialog);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QCOMPARE(m_f->desktop.messages.size(), 0);
    QCOMPARE(m_f->storedNames(), QStringList({"Solo"}));
    QCOMPARE(m_f->data.storedSites("www.mdb")[0].address, store::Value(QString("")));
    QCOMPARE(m_f->list().items(), QStringList({"Solo"}));
    QCOMPARE(m_f->main().windowTitle(), QString("Tanselby Drovemark - Solo"));
    QCOMPARE(m_f->directory().sync().suspended(), false);
}

void TestAddSite::refusesName_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");

    const QStringList abc{"Alpha", "Beta", "Gamma"};
    const QString apostrophe("The name field can not contain any apostrophes (')");
    const QString duplicate("A record already exists with that name");
    const QString possible("A record may already exist with that name, but with difference cases");
    QTest::newRow("apostrophe as first character") << abc << "'Kite" << apostrophe << "Apostrophe";
    QTest::newRow("apostrophe as last character") << abc << "Kite'" << apostrophe << "Apostrophe";
    QTest::newRow("apostrophe inside") << abc << "Kite's" << apostrophe << "Apostrophe";
    QTest::newRow("exact duplicate of the last site") << abc << "Gamma" << duplicate << "Duplicate";
    QTest::newRow("exact duplicate past a null name")
        << QStringList{"Alpha", "<null>", "Beta"} << "Beta" << duplicate << "Duplicate";
    QTest::newRow("empty name equal to a stored empty name")
        << QStringList{"Alpha", ""} << "" << duplicate << "Duplicate";
    QTest::newRow("other letter case") << abc << "bETA" << possible << "Possible Duplicate";
    QTest::newRow("other letter case beyond ASCII")
        << QStringList{"École"} << "ÉCOLE" << possible << "Possible Duplicate";
}

void TestAddSite::refusesName()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QVERIFY(m_f->start(stored));
    const QStringList before = m_f->storedNames();
    const QStringList listBefore = m_f->list().items();
    AddSiteDialog* dialog = fill(name, "https://kite.example.org/", "Kites' corner");
    QVERIFY(dialog);

    m_f->desktop.queueAnswer(platform::Answer::Ok);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);

    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->desktop.messages[0].text, text);
    QCOMPARE(m_f->desktop.messages[0].style, 48);
    QCOMPARE(m_f->desktop.messages[0].title, title);
    QCOMPARE(m_f->storedNames(), before);
    QCOMPARE(m_f->list().items(), listBefore);
    QCOMPARE(m_f->list().selectedIndex(), 0);
    QCOMPARE(m_f->directory().sync().suspended(), false);
    // The dialog stays open with the name emptied and the rest as typed.
    QTest::qWait(0);
    QCOMPARE(m_f->commands().addBox(), dialog);
    QCOMPARE(dialog->nameBox()->text(), QString());
    QCOMPARE(dialog->addressBox()->text(), QString("https://kite.example.org/"));
    QCOMPARE(description(dialog)->toPlainText(), QString("Kites' corner"));

    // A corrected name then goes in once, with what was left in the other boxes.
    QTest::keyClicks(dialog->nameBox(), "Kite corner");
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QCOMPARE(m_f->storedNames(), before + QStringList{"Kite corner"});
    QCOMPARE(m_f->data.storedSites("www.mdb").last().address,
             store::Value("https://kite.example.org/"));
    QCOMPARE(m_f->list().items(), listBefore + QStringList{"Kite corner"});
}

void TestAddSite::refusedRecordStaysPending()
{
    QVERIFY(m_f->start(QStringList{"Alpha", "Beta"}));
    AddSiteDialog* dialog = fill("alpha", "https://pending.example.org/", "Pending");
    m_f->desktop.queueAnswer(platform::Answer::Ok);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QCOMPARE(m_f->desktop.messages.size(), 1);
    QCOMPARE(m_f->data1().editMode(), store::EditMode::AddNew);
    QCOMPARE(m_f->text1().text(), QString());

    // A name typed in the main window for the pending record joins the list, and the
    // navigator saves it and ends on the last record.
    QTest::keyClicks(&m_f->text1(), "Zeta");
    m_f->data1().previousButton()->click();
    QCOMPARE(m_f->list().items(), QStringList({"Alpha", "Beta", "Zeta"}));
    QCOMPARE(m_f->storedNames(), QStringList({"Alpha", "Beta", "Zeta"}));
    QCOMPARE(m_f->data.storedSites("www.mdb")[2].address,
             store::Value("https://pending.example.org/"));
    QCOMPARE(m_f->currentName(), QString("Zeta"));
    QCOMPARE(m_f->list().selectedIndex(), 2);
}

void TestAddSite::oneDialogAtATime()
{
    QVERIFY(m_f->start(QStringList{"Alpha"}));
    AddSiteDialog* first = fill("Half typed", "", "");
    QVERIFY(first->isVisible());
    // Showing it again brings the same dialog forward with its boxes as they are.
    m_f->main().addCommand();
    QCOMPARE(m_f->commands().addBox(), first);
    QCOMPARE(first->nameBox()->text(), QString("Half typed"));
    // Cancel destroys it; the next showing is a new, empty one.
    QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_f->commands().addBox());
    m_f->commands().addSite();
    QVERIFY(m_f->commands().addBox());
    QCOMPARE(m_f->commands().addBox()->nameBox()->text(), QString());
    QCOMPARE(m_f->storedNames(), QStringList({"Alpha"}));
    // Enter runs Add.
    QTest::keyClicks(m_f->commands().addBox()->nameBox(), "Entered");
    QTest::keyClick(m_f->commands().addBox()->nameBox(), Qt::Key_Return);
    QCOMPARE(m_f->storedNames(), QStringList({"Alpha", "Entered"}));
}

void TestAddSite::nameBoxClickOpensDialog_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("position");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    const Qt::MouseButton left = Qt::LeftButton;
    QTest::newRow("name shown") << QStringList{"Alpha"} << 0 << left << false;
    QTest::newRow("record without a name") << QStringList{"Alpha", "<null>"} << 1 << left << true;
    QTest::newRow("empty table") << QStringList{} << 0 << left << true;
    QTest::newRow("right button, empty table") << QStringList{} << 0 << Qt::RightButton << false;
    QTest::newRow("middle button, empty table") << QStringList{} << 0 << Qt::MiddleButton << false;
}

void TestAddSite::nameBoxClickOpensDialog()
{
    QFETCH(QStringList, stored);
    QFETCH(int, position);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    QVERIFY(m_f->start(stored));
    if (position > 0) {
        m_f->moveQuietly(position);
    }
    m_f->main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->main()));
    // The right button brings the box's own menu, which is closed again.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menu->close();
        }
    });
    closer.start(20);
    QTest::mouseClick(&m_f->text1(), button);
    QCOMPARE(m_f->commands().addBox() != nullptr, opens);
}

void TestAddSite::topmostOnLoad_data()
{
    QTest::addColumn<bool>("onTop");
    QTest::newRow("always on top checked") << true;
    QTest::newRow("always on top unchecked") << false;
}

void TestAddSite::topmostOnLoad()
{
    QFETCH(bool, onTop);
    QVERIFY(m_f->start(QStringList{"Alpha"}));
    m_f->main().action("mnuTop")->setChecked(onTop);
    m_f->commands().addSite();
    QCOMPARE(m_f->desktop.isTopmost(m_f->commands().addBox()), onTop);
    // The option is looked at only when the dialog is created.
    m_f->main().action("mnuTop")->setChecked(!onTop);
    m_f->commands().addSite();
    QCOMPARE(m_f->desktop.isTopmost(m_f->commands().addBox()), onTop);
}

QTEST_MAIN(TestAddSite)
#include "tst_addsite.moc"
