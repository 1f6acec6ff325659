#include "AddSiteDialog.h"
#include "FullLayouts.h"
#include "LiteLayouts.h"
#include "SearchDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The Add Site and search dialogs on their own, in both editions' layouts, with a handler in
// place of the edition's commands.
class TestSiteDialogs : public QObject
{
    Q_OBJECT

private slots:
    void addBoxLayout_data();
    void addBoxLayout();
    void searchLayout_data();
    void searchLayout();
};

void TestSiteDialogs::addBoxLayout_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("full") << Edition::Full;
    QTest::newRow("lite") << Edition::Lite;
}

void TestSiteDialogs::addBoxLayout()
{
    QFETCH(Edition, edition);
    int adds = 0;
    QPointer<AddSiteDialog> dialog =
        new AddSiteDialog(edition == Edition::Lite ? litelayout::AddBox : fulllayout::AddBox,
                          [&](AddSiteDialog&) { ++adds; });
    dialog->show();
    const bool lite = edition == Edition::Lite;
    // Full: a fixed tool window. Lite: an ordinary window that can be resized, minimized and
    // maximized.
    QCOMPARE(dialog->windowFlags().testFlag(Qt::Tool), !lite);
    QCOMPARE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint), lite);
    QCOMPARE(dialog->minimumSize() == dialog->maximumSize(), !lite);

    // Enter in the description box: a new line in the full edition, Add in the Lite edition.
    QWidget* text3 = dialog->descriptionBox();
    QCOMPARE(qobject_cast<QPlainTextEdit*>(text3) != nullptr, !lite);
    QTest::keyClicks(text3, "One");
    QTest::keyClick(text3, Qt::Key_Return);
    QTest::keyClicks(text3, "Two");
    QCOMPARE(adds, lite ? 1 : 0);
    QCOMPARE(dialog->descriptionText(), QString(lite ? "OneTwo" : "One\nTwo"));
    // Enter in the name box runs Add in both.
    QTest::keyClick(dialog->nameBox(), Qt::Key_Return);
    QCOMPARE(adds, lite ? 2 : 1);
    QVERIFY(dialog->isVisible());

    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog);
}

void TestSiteDialogs::searchLayout_data()
{
    QTest::addColumn<Edition>("edition");
    QTest::newRow("full") << Edition::Full;
    QTest::newRow("lite") << Edition::Lite;
}

void TestSiteDialogs::searchLayout()
{
    QFETCH(Edition, edition);
    int finds = 0;
    SearchDialog dialog(edition == Edition::Lite ? litelayout::SEngine : fulllayout::SEngine,
                        [&](SearchDialog&) { ++finds; });
    dialog.show();
    auto* note = dialog.findChild<QLabel*>("Label2");
    QCOMPARE(note != nullptr, edition == Edition::Lite);
    if (note) {
        QCOMPARE(note->text(), QString("Please Note: After searching, you must click on 'Refresh' "
                                       "from the menu bar to refresh the database to contain all "
                                       "records."));
        QVERIFY(note->wordWrap());
        QVERIFY(!note->font().bold());
        QVERIFY(note->geometry().bottom() < dialog.height());
    }
    QVERIFY(dialog.font().bold());
    QTest::keyClicks(dialog.combo()->lineEdit(), "abc");
    QTest::keyClick(dialog.combo()->lineEdit(), Qt::Key_Return);
    QCOMPARE(finds, 1);
    QCOMPARE(dialog.history(), QStringList{});
    // Cancel hides the dialog, nothing more.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.searchText(), QString("abc"));
}

QTEST_MAIN(TestSiteDialogs)
#include "tst_sitedialogs.moc"
