#include "AddPasswordDialog.h"
#include "FakeDesktop.h"
#include "PasswordFiles.h"
#include "PasswordTab.h"
#include "PasswordsTab.h"
#include "RecordNavigator.h"
#include "RevealToggle.h"
#include "ScriptedPrompt.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using passfile::Entry;
using passwords::AddPasswordDialog;

namespace {

const QVector<Entry> ThreeEntries{{"alpha.example", "ann", "Pass-Alpha-1"},
                                  {"beta.example", "bob", "Pass-Beta-2"},
                                  {"gamma.example", "cy", "Pass-Gamma-3"}};

} // namespace

Q_DECLARE_METATYPE(passfile::Entry)

// The Passwords tab, the Add Password dialog, DeletePassword and the masked password boxes,
// on real password files with a vault.
class TestPasswordsTab : public QObject
{
    Q_OBJECT

private slots:
    void clickRules_data();
    void clickRules();
    void dialogIsMadeOnShowAndDestroyedOnClose();

    void addRefusesAnEmptyBox_data();
    void addRefusesAnEmptyBox();
    void addStoresAsTypedAndShowsFirstEntry();
    void refusedAddKeepsDialogAndStoresNothing();

    void deleteShowsNextWithoutAsking();
    void deleteOfLastEntryLeavesNoEntry();
    void deleteOnEmptyTable();

    void passwordBoxesAreMasked_data();
    void passwordBoxesAreMasked();
    void revealEndsOnNextEntry();

    void unreadablePassword_data();
    void unreadablePassword();
};

void TestPasswordsTab::clickRules_data()
{
    QTest::addColumn<QVector<Entry>>("entries");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("shows");
    const QVector<Entry> none;
    const QVector<Entry> full{{"site", "user", "pw"}};
    const QVector<Entry> noUser{{"site", "", "pw"}};
    const QVector<Entry> noSite{{"", "user", "pw"}};
    const QVector<Entry> noPassword{{"site", "user", ""}};
    QTest::newRow("empty table, site") << none << "Text5" << true;
    QTest::newRow("empty table, user") << none << "Text6" << true;
    QTest::newRow("empty table, password") << none << "Text7" << true;
    QTest::newRow("full entry, site") << full << "Text5" << false;
    QTest::newRow("full entry, user") << full << "Text6" << false;
    QTest::newRow("full entry, password") << full << "Text7" << false;
    QTest::newRow("no user name, site") << noUser << "Text5" << false;
    QTest::newRow("no user name, user") << noUser << "Text6" << true;
    QTest::newRow("no user name, password") << noUser << "Text7" << true;
    QTest::newRow("no site, user") << noSite << "Text6" << true;
    QTest::newRow("no password, user") << noPassword << "Text6" << false;
    QTest::newRow("no password, password") << noPassword << "Text7" << true;
}

void TestPasswordsTab::clickRules()
{
    QFETCH(QVector<Entry>, entries);
    QFETCH(QString, clicked);
    QFETCH(bool, shows);
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", entries, Master));
    QTest::mouseClick(tab.box(qPrintable(clicked)), Qt::LeftButton);
    QCOMPARE(tab.dialog() != nullptr, shows);
    if (shows) {
        QVERIFY(tab.dialog()->isVisible());
        QCOMPARE(tab.dialog()->windowTitle(), QString("Add Password"));
    }
}

void TestPasswordsTab::dialogIsMadeOnShowAndDestroyedOnClose()
{
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", {}, Master));
    tab.pane.add();
    QPointer<AddPasswordDialog> first = tab.dialog();
    QVERIFY(first && first->isVisible());
    QVERIFY(!tab.desktop.isTopmost(first));
    QTest::keyClicks(first->siteBox(), "typed");
    // A click in an empty field brings the open dialog forward with its contents kept.
    QTest::mouseClick(tab.text5(), Qt::LeftButton);
    QCOMPARE(tab.dialog(), first.data());
    QCOMPARE(first->siteText(), QString("typed"));
    // Turned on now, Always on Top leaves the open dialog as it was made.
    tab.onTop = true;
    tab.pane.add();
    QVERIFY(!tab.desktop.isTopmost(first));

    QTest::mouseClick(first->cancelButton(), Qt::LeftButton);
    QTRY_VERIFY(!first);
    QCOMPARE(passfile::count(data, "pass.mdb"), 0);
    tab.pane.add();
    QVERIFY(tab.dialog());
    QCOMPARE(tab.dialog()->siteText(), QString());
    QVERIFY(tab.desktop.isTopmost(tab.dialog()));
}

void TestPasswordsTab::addRefusesAnEmptyBox_data()
{
    QTest::addColumn<Entry>("typed");
    QTest::newRow("only the password empty") << Entry{"shop.example", "ann", ""};
    QTest::newRow("only the user name empty") << Entry{"shop.example", "", "Secret-1"};
    QTest::newRow("only the site empty") << Entry{"", "ann", "Secret-1"};
    QTest::newRow("all empty") << Entry{"", "", ""};
}

void TestPasswordsTab::addRefusesAnEmptyBox()
{
    QFETCH(Entry, typed);
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", {}, Master));
    tab.desktop.queueAnswer(platform::Answer::Ok);
    tab.addEntry(typed.site, typed.user, typed.password);
    QCOMPARE(tab.desktop.messages.size(), 1);
    QCOMPARE(tab.desktop.messages[0].text,
             QString("You must enter all of the required information"));
    QCOMPARE(tab.desktop.messages[0].style, 48);
    QCOMPARE(tab.desktop.messages[0].title, QString("Empty"));
    // The Site box is emptied whichever box was empty; the others keep their text.
    QVERIFY(tab.dialog() && tab.dialog()->isVisible());
    QCOMPARE(tab.dialog()->siteText(), QString());
    QCOMPARE(tab.dialog()->userText(), typed.user);
    QCOMPARE(tab.dialog()->passwordText(), typed.password);
    QCOMPARE(passfile::count(data, "pass.mdb"), 0);
}

void TestPasswordsTab::addStoresAsTypedAndShowsFirstEntry()
{
    TestData data;
    Tab tab;
    const QString path =
        passfile::make(data, "pass.mdb", {{"first.example", "zoe", "Zoe-Pass-0"}}, Master);
    tab.open(path);
    const Entry twice{"shop.example", "ann", "Same-Pass-31"};
    const Entry blanks{"  ", " ", "   "};
    for (const Entry& e : {twice, twice, blanks}) {
        tab.addEntry(e.site, e.user, e.password);
        QTRY_VERIFY(!tab.dialog());
        // The table is read again and its first entry shown, not the new one.
        QCOMPARE(tab.shown(), Entry({"first.example", "zoe", "Zoe-Pass-0"}));
    }
    QCOMPARE(passfile::opened(path, Master),
             QVector<Entry>({{"first.example", "zoe", "Zoe-Pass-0"}, twice, twice, blanks}));
    QVERIFY(!passfile::bytes(path).contains("Same-Pass-31"));
    QVERIFY(tab.desktop.messages.isEmpty());
}

void TestPasswordsTab::refusedAddKeepsDialogAndStoresNothing()
{
    TestData data;
    Tab tab;
    const QString path =
        passfile::make(data, "pass.mdb", {{"first.example", "zoe", "Zoe-Pass-0"}}, Master);
    tab.open(path);
    // A table that takes no more rows, as a file full or locked would.
    data.exec("pass.mdb", "CREATE TRIGGER refuse BEFORE INSERT ON PASS BEGIN "
                          "SELECT RAISE(ABORT, 'the table is full'); END");
    tab.desktop.queueAnswer(platform::Answer::Ok);
    tab.addEntry("shop.example", "ann", "Refused-Pass-7");
    QCOMPARE(tab.desktop.messages.size(), 1);
    QVERIFY2(tab.desktop.messages[0].text.startsWith("The log-in could not be added."),
             qPrintable(tab.desktop.messages[0].text));
    QVERIFY(!tab.desktop.messages[0].text.contains("Refused-Pass-7"));
    QVERIFY(tab.dialog() && tab.dialog()->isVisible());
    QCOMPARE(tab.dialog()->passwordText(), QString("Refused-Pass-7"));
    // The entry shown before is back, not a half-made new one.
    QCOMPARE(tab.shown(), Entry({"first.example", "zoe", "Zoe-Pass-0"}));
    QCOMPARE(tab.data2().editMode(), store::EditMode::None);
    QCOMPARE(passfile::count(data, "pass.mdb"), 1);
}

void TestPasswordsTab::deleteShowsNextWithoutAsking()
{
    TestData data;
    Tab tab;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    tab.open(path);
    tab.pane.deleteCurrent();
    QVERIFY(tab.desktop.messages.isEmpty());
    QCOMPARE(tab.shown(), ThreeEntries[1]);
    QCOMPARE(passfile::opened(path, Master), ThreeEntries.mid(1));
}

void TestPasswordsTab::deleteOfLastEntryLeavesNoEntry()
{
    TestData data;
    Tab tab;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    tab.open(path);
    QTest::mouseClick(tab.data2().lastButton(), Qt::LeftButton);
    tab.pane.deleteCurrent();
    // No step back: no entry is current, and nothing can be typed where it could not be saved.
    QCOMPARE(tab.shown(), Entry());
    QVERIFY(!tab.data2().recordset().hasCurrent());
    QVERIFY(tab.text5()->isReadOnly() && tab.text6()->isReadOnly() && tab.text7()->isReadOnly());
    QCOMPARE(passfile::opened(path, Master), ThreeEntries.mid(0, 2));

    tab.desktop.queueAnswer(platform::Answer::Ok);
    tab.pane.deleteCurrent();
    QCOMPARE(tab.desktop.messages.size(), 1);
    QCOMPARE(tab.desktop.messages[0].text, QString("No Password to Delete!"));
    QCOMPARE(passfile::count(data, "pass.mdb"), 2);
    // The arrows lead back to the entries, which can be edited again.
    QTest::mouseClick(tab.data2().previousButton(), Qt::LeftButton);
    QCOMPARE(tab.shown(), ThreeEntries[1]);
    QVERIFY(!tab.text5()->isReadOnly());
}

void TestPasswordsTab::deleteOnEmptyTable()
{
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", {}, Master));
    tab.desktop.queueAnswer(platform::Answer::Ok);
    tab.pane.deleteCurrent();
    QCOMPARE(tab.desktop.messages.size(), 1);
    QCOMPARE(tab.desktop.messages[0].text, QString("No Password to Delete!"));
    QCOMPARE(tab.desktop.messages[0].style, 48);
    QCOMPARE(tab.desktop.messages[0].title, QString("Nothing"));
    QCOMPARE(passfile::count(data, "pass.mdb"), 0);
}

void TestPasswordsTab::passwordBoxesAreMasked_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::newRow("Text7 on the tab") << false;
    QTest::newRow("Password box of AddPass") << true;
}

void TestPasswordsTab::passwordBoxesAreMasked()
{
    QFETCH(bool, inDialog);
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", {{"site", "ann", "Masked-Pass-5"}}, Master));
    QLineEdit* box = tab.text7();
    passwords::RevealToggle* reveal = tab.pane.passwordReveal();
    if (inDialog) {
        tab.pane.add();
        box = tab.dialog()->passwordBox();
        box->setText("Masked-Pass-5");
        reveal = tab.dialog()->reveal();
    } else {
        tab.window.show();
    }
    QWidget* window = box->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    QCOMPARE(box->echoMode(), QLineEdit::Password);
    // The eye button in the box, named for screen readers by what a press does.
    QToolButton* eye = nullptr;
    for (QToolButton* b : box->findChildren<QToolButton*>()) {
        if (b->defaultAction() == reveal->action()) {
            eye = b;
        }
    }
    QVERIFY(eye);
    QCOMPARE(eye->text(), QString("Show password"));

    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("before");
    box->selectAll();
    box->copy();
    QCOMPARE(clipboard->text(), QString("before"));

    QTest::mouseClick(eye, Qt::LeftButton);
    QCOMPARE(box->echoMode(), QLineEdit::Normal);
    QCOMPARE(eye->text(), QString("Hide password"));
    box->selectAll();
    box->copy();
    QCOMPARE(clipboard->text(), QString("Masked-Pass-5"));

    // The keyboard's way to the same toggle, while the box has focus.
    QTest::keyClick(box, Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier);
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QCOMPARE(box->text(), QString("Masked-Pass-5"));
    clipboard->clear();
}

void TestPasswordsTab::revealEndsOnNextEntry()
{
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", ThreeEntries, Master));
    tab.pane.passwordReveal()->setRevealed(true);
    QCOMPARE(tab.text7()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    QCOMPARE(tab.text7()->echoMode(), QLineEdit::Password);
    QCOMPARE(tab.text7()->text(), ThreeEntries[1].password);
}

void TestPasswordsTab::unreadablePassword_data()
{
    QTest::addColumn<QString>("stored");
    TestData other;
    passfile::make(other, "other.mdb", {{"x", "y", "Other-Key-Pass"}}, "another master");
    const QString sealed = *other.queryValue("other.mdb", "SELECT password FROM PASS");
    QByteArray raw =
        QByteArray::fromBase64(sealed.mid(passwords::Vault::SealedPrefix.size()).toLatin1());
    raw[30] = char(raw[30] ^ 0x01);
    QTest::newRow("sealed under another key") << sealed;
    QTest::newRow("tampered ciphertext")
        << passwords::Vault::SealedPrefix + QString::fromLatin1(raw.toBase64());
    QTest::newRow("cut short") << sealed.left(12);
}

void TestPasswordsTab::unreadablePassword()
{
    QFETCH(QString, stored);
    TestData data;
    Tab tab;
    const QString path = passfile::make(data, "pass.mdb", {}, Master);
    data.exec("pass.mdb",
              QStringLiteral("INSERT INTO PASS VALUES('broken.example', 'ann', '%1')").arg(stored));
    data.exec("pass.mdb", "INSERT INTO PASS VALUES('fine.example', 'bob', NULL)");
    tab.open(path);
    QCOMPARE(tab.shown(), Entry({"broken.example", "ann", ""}));
    QVERIFY(!tab.unreadableNote()->isHidden());
    QVERIFY(tab.unreadableNote()->text().startsWith(
        "The stored password of this entry cannot be read."));

    // Editing another field of the entry leaves the stored value as it was.
    tab.text6()->selectAll();
    QTest::keyClicks(tab.text6(), "annie");
    QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    QVERIFY(tab.unreadableNote()->isHidden());
    QCOMPARE(data.queryValue("pass.mdb", "SELECT user FROM PASS WHERE site = 'broken.example'"),
             store::Value("annie"));
    QCOMPARE(data.queryValue("pass.mdb", "SELECT password FROM PASS WHERE site = 'broken.example'"),
             store::Value(stored));

    // A password typed for it replaces it.
    QTest::mouseClick(tab.data2().previousButton(), Qt::LeftButton);
    QVERIFY(!tab.unreadableNote()->isHidden());
    QTest::keyClicks(tab.text7(), "Typed-Anew-15");
    QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    QTest::mouseClick(tab.data2().previousButton(), Qt::LeftButton);
    QCOMPARE(tab.text7()->text(), QString("Typed-Anew-15"));
    QVERIFY(tab.unreadableNote()->isHidden());
    QVERIFY(tab.desktop.messages.isEmpty());
}

QTEST_MAIN(TestPasswordsTab)
#include "tst_passwordstab.moc"
