// A password shown by the eye and then selected never reaches the X selection, which any
// program may read at any time (a middle click pastes it) and which nothing ever clears. Needs
// a window system with that selection: the test runs under X as well as offscreen, where there
// is none and the cases skip.
#include "PasswordTab.h"
#include "RevealToggle.h"

#include <QClipboard>
#include <QGuiApplication>

class TestRevealSelection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shownPasswordStaysOutOfTheSelection_data();
    void shownPasswordStaysOutOfTheSelection();
};

namespace {

// Words alone, so that a double click selects each whole.
const QString Secret = QStringLiteral("ShownSecret42");
const QString Site = QStringLiteral("siteexample");

// What another program gets from the X selection, as far as this one can tell: what it offers
// itself, or what the window system hands over from the selection's owner.
QString selection()
{
    return QGuiApplication::clipboard()->text(QClipboard::Selection);
}

// The ways a user selects text in a box; each leaves the box's selection in the X selection.
void selectInBox(const QString& how, QLineEdit* box)
{
    if (how == u"mouse") {
        QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    } else if (how == u"select all") {
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    } else {
        box->end(false);
        QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    }
}

} // namespace

void TestRevealSelection::init()
{
    if (!QGuiApplication::clipboard()->supportsSelection()) {
        QSKIP("this window system has no selection apart from the clipboard");
    }
}

void TestRevealSelection::shownPasswordStaysOutOfTheSelection_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<QString>("how");
    for (const bool inDialog : {false, true}) {
        for (const char* how : {"mouse", "select all", "shift and a key"}) {
            QTest::addRow("%s, %s", inDialog ? "Add Password" : "Text7 on the tab", how)
                << inDialog << QString::fromLatin1(how);
        }
    }
}

void TestRevealSelection::shownPasswordStaysOutOfTheSelection()
{
    QFETCH(bool, inDialog);
    QFETCH(QString, how);
    TestData data;
    Tab tab;
    tab.open(passfile::make(data, "pass.mdb", {{Site, "ann", Secret}}, Master));
    tab.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab.window));
    QLineEdit* box = tab.text7();
    passwords::RevealToggle* reveal = tab.pane.passwordReveal();
    if (inDialog) {
        tab.pane.add();
        tab.fill(Site, "ann", Secret);
        box = tab.dialog()->passwordBox();
        reveal = tab.dialog()->reveal();
    }
    // The self-test: the site box, which holds no secret, hands its selection on.
    QLineEdit* site = inDialog ? tab.dialog()->siteBox() : tab.text5();
    selectInBox(how, site);
    QCOMPARE(site->selectedText(), Site);
    QTRY_COMPARE(selection(), Site);

    reveal->setRevealed(true);
    selectInBox(how, box);
    QCOMPARE(box->selectedText(), Secret);
    QVERIFY(!QGuiApplication::clipboard()->ownsSelection());
    QTRY_VERIFY(selection().isEmpty());
    // Still out once the box is masked again.
    reveal->setRevealed(false);
    QVERIFY(selection().isEmpty());
    if (inDialog) {
        tab.dialog()->reject();
    }
}

QTEST_MAIN(TestRevealSelection)
#include "tst_revealselection.moc"
