#include "AddPasswordDialog.h"
#include "FindLoginDialog.h"
#include "IdleTimer.h"
#include "PasswordGenerator.h"
#include "PasswordStrength.h"
#include "PasswordTab.h"
#include "RevealToggle.h"
#include "SecretClipboard.h"
#include "SiteLogins.h"
#include "VaultCodec.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTimer>

using namespace std::chrono_literals;
using passwords::SecretClipboard;

namespace {

const QVector<Entry> ThreeEntries{{"alpha.example", "ann", "Pass-Alpha-1"},
                                  {"beta.example", "bob", "Pass-Beta-2"},
                                  {"gamma.example", "cy", "Pass-Gamma-3"}};

// A clock that stands still until a test moves it.
struct ManualClock
{
    std::shared_ptr<std::chrono::steady_clock::time_point> now =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    SecretClipboard::Clock clock() const
    {
        return [now = now] { return *now; };
    }
    void advance(std::chrono::milliseconds by) const { *now += by; }
};

QString clipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Every column of every row as SQLite quotes it, with the row id: what the file holds.
QStringList rawRows(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st = db.prepare(QStringLiteral(
        "SELECT rowid, quote(site), quote(user), quote(password) FROM PASS ORDER BY rowid"));
    QStringList rows;
    while (st.step()) {
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(st.integer(0))
                    .arg(*st.text(1), *st.text(2), *st.text(3));
    }
    return rows;
}

// The entries the navigator steps through from the first, as the boxes show them.
QList<Entry> steppedThrough(Tab& tab)
{
    QList<Entry> shown;
    QTest::mouseClick(tab.data2().firstButton(), Qt::LeftButton);
    for (qint64 i = 0; i < tab.data2().recordset().recordCount(); ++i) {
        shown << tab.shown();
        QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    }
    return shown;
}

// Types the text into the Find Log-in dialog, as a user would, and presses Enter.
void typeInFindLogin(Tab& tab, const QString& text)
{
    tab.pane.findLogin();
    passwords::FindLoginDialog* dialog = tab.pane.findDialog();
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClick(dialog->textBox(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->textBox(), Qt::Key_Delete);
    // The test's keyboard knows ASCII keys only; other letters come as typed text.
    dialog->textBox()->insert(text);
    QTest::keyClick(dialog->textBox(), Qt::Key_Return);
}

QString vaultRow(const QString& path)
{
    store::Connection db = store::Connection::open(path);
    store::Statement st = db.prepare(QStringLiteral("SELECT salt || wrappedkey FROM vault"));
    return st.step() ? st.text(0).value_or(QString()) : QString();
}

std::weak_ptr<passwords::Vault> vaultOf(Tab& tab)
{
    auto* codec = dynamic_cast<passwords::VaultCodec*>(
        tab.data2().database().codec(QStringLiteral("PASS"), QStringLiteral("password")));
    return codec ? codec->vault() : nullptr;
}

} // namespace

// What makes the log-ins usable day to day: copying with the clipboard cleared after, locking,
// changing the master password and its rating, bringing a deleted log-in back, generated
// passwords, and the log-ins of one site; on real password files.
class TestLogins : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QGuiApplication::clipboard()->clear(); }

    void clipboard_data();
    void clipboard();
    void clipboardIsClearedByItsTimerAndAtExit();
    void copyFromAPasswordBox_data();
    void copyFromAPasswordBox();

    void lockForgetsTheKeyAndUnlockAsksAgain();
    void unlockThatFails_data();
    void unlockThatFails();
    void idleLock();

    void changeMasterPassword_data();
    void changeMasterPassword();
    void strength_data();
    void strength();
    void weakNewMasterPasswordIsAskedAbout_data();
    void weakNewMasterPasswordIsAskedAbout();

    void undoDeleteBringsTheRowBackAsItWas();
    void undoDeleteShowsTheLogInBroughtBack_data();
    void undoDeleteShowsTheLogInBroughtBack();

    void generatorAlphabetAndLength();
    void generateInAddPassword();

    void siteMatching_data();
    void siteMatching();
    void loginsOfThisSite();
    void findLogin_data();
    void findLogin();
    void foundLogInsUntilAllAreShown();
};

void TestLogins::clipboard_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("after"); // ms on the clock when the timer looks
    QTest::addColumn<bool>("copiedElsewhere");
    QTest::addColumn<QString>("left");   // what the clipboard holds then
    QTest::addColumn<QString>("said");   // a later status line text, if any
    QTest::addColumn<QString>("status"); // the status line then; empty: as after the copy
    const QString cleared = "The clipboard was cleared.";
    QTest::newRow("just copied") << "password" << 0 << false << "Pass-Alpha-1"
                                 << ""
                                 << "";
    QTest::newRow("still there at 9 s") << "password" << 9000 << false << "Pass-Alpha-1"
                                        << ""
                                        << "";
    QTest::newRow("gone at 11 s") << "password" << 11000 << false << ""
                                  << "" << cleared;
    QTest::newRow("what the user copied since is kept")
        << "password" << 11000 << true << "copied by the user"
        << ""
        << "";
    QTest::newRow("a user name, gone at 11 s") << "user name" << 11000 << false << ""
                                               << "" << cleared;
    QTest::newRow("a later word stays") << "password" << 11000 << false << ""
                                        << "The passwords are locked."
                                        << "";
}

void TestLogins::clipboard()
{
    QFETCH(QString, what);
    QFETCH(int, after);
    QFETCH(bool, copiedElsewhere);
    QFETCH(QString, left);
    QFETCH(QString, said);
    QFETCH(QString, status);
    TestData data;
    const ManualClock clock;
    Tab tab({10s, 5min, clock.clock()});
    tab.open(passfile::make(data, "pass.mdb", ThreeEntries, Master));
    if (what == "password") {
        tab.pane.copyPassword();
        QCOMPARE(tab.status, QString("Password copied; the clipboard is cleared in 10 s."));
        QCOMPARE(clipboardText(), QString("Pass-Alpha-1"));
    } else {
        tab.pane.copyUserName();
        QCOMPARE(tab.status, QString("User name copied; the clipboard is cleared in 10 s."));
        QCOMPARE(clipboardText(), QString("ann"));
    }
    // Marked for clipboard managers, which then keep it out of their history.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QCOMPARE(mime->data("x-kde-passwordManagerHint"), QByteArray("secret"));
    // Copying leaves the masked box masked.
    QCOMPARE(tab.text7()->echoMode(), QLineEdit::Password);

    if (copiedElsewhere) {
        QGuiApplication::clipboard()->setText("copied by the user");
    }
    const QString copied = tab.status;
    if (!said.isEmpty()) {
        tab.status = said;
    }
    clock.advance(std::chrono::milliseconds(after));
    tab.pane.clipboard().clearIfDue();
    QCOMPARE(clipboardText(), left);
    QCOMPARE(tab.status, status.isEmpty() ? (said.isEmpty() ? copied : said) : status);
}

void TestLogins::clipboardIsClearedByItsTimerAndAtExit()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    {
        Tab tab({50ms, 5min});
        tab.open(path);
        tab.pane.copyPassword();
        QCOMPARE(clipboardText(), QString("Pass-Alpha-1"));
        QTRY_COMPARE(clipboardText(), QString());
    }
    {
        Tab tab;
        tab.open(path);
        tab.pane.copyPassword();
        QCOMPARE(clipboardText(), QString("Pass-Alpha-1"));
    }
    QCOMPARE(clipboardText(), QString());
}

void TestLogins::copyFromAPasswordBox_data()
{
    QTest::addColumn<bool>("inDialog"); // the box of Add Password, or the one on the tab
    QTest::addColumn<bool>("revealed");
    QTest::addColumn<QString>("how");  // Ctrl+C, Ctrl+X or the box's menu
    QTest::addColumn<QString>("left"); // in the box afterwards
    QTest::newRow("Ctrl+C on the tab, shown") << false << true << "ctrl+C"
                                              << "Pass-Alpha-1";
    QTest::newRow("Ctrl+C on the tab, masked") << false << false << "ctrl+C"
                                               << "Pass-Alpha-1";
    QTest::newRow("the box's menu on the tab, shown") << false << true << "menu &Copy"
                                                      << "Pass-Alpha-1";
    QTest::newRow("Ctrl+C in Add Password, shown") << true << true << "ctrl+C"
                                                   << "Pass-Alpha-1";
    QTest::newRow("Ctrl+X in Add Password, shown") << true << true << "ctrl+X"
                                                   << "";
    QTest::newRow("the box's menu in Add Password, Cut") << true << true << "menu Cu&t"
                                                         << "";
    QTest::newRow("Ctrl+C in Add Password, masked") << true << false << "ctrl+C"
                                                    << "Pass-Alpha-1";
}

void TestLogins::copyFromAPasswordBox()
{
    // A password the user copies out of a box shown in the clear is a secret on the clipboard
    // as Copy Password makes it; a masked box copies nothing.
    QFETCH(bool, inDialog);
    QFETCH(bool, revealed);
    QFETCH(QString, how);
    QFETCH(QString, left);
    TestData data;
    const ManualClock clock;
    Tab tab({10s, 5min, clock.clock()});
    tab.window.show();
    tab.open(passfile::make(data, "pass.mdb", ThreeEntries, Master));
    QLineEdit* box = tab.text7();
    passwords::RevealToggle* reveal = tab.pane.passwordReveal();
    if (inDialog) {
        tab.pane.add();
        tab.fill("mail.example", "ann", "Pass-Alpha-1");
        box = tab.dialog()->passwordBox();
        reveal = tab.dialog()->reveal();
    }
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    box->setFocus();
    reveal->setRevealed(revealed);
    box->selectAll();
    if (how.startsWith("menu")) {
        const QString item = how.section(' ', 1);
        bool chosen = false;
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action = nullptr;
            for (QAction* a : menu ? menu->actions() : QList<QAction*>()) {
                if (a->text().section('\t', 0, 0) == item) {
                    action = a;
                }
            }
            chosen = action && action->isEnabled();
            if (chosen) {
                action->trigger();
            }
            if (menu) {
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                box->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(box, &event);
        // The box's own menu would stay open after the event, the item chosen a moment later.
        QTRY_VERIFY(chosen);
    } else {
        QTest::keyClick(box, how.back().toLatin1(), Qt::ControlModifier);
    }
    QCOMPARE(box->text(), left);
    if (!revealed) {
        QCOMPARE(clipboardText(), QString());
        return;
    }
    QCOMPARE(clipboardText(), QString("Pass-Alpha-1"));
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint"),
             QByteArray("secret"));
    QCOMPARE(tab.status, QString("Password copied; the clipboard is cleared in 10 s."));
    clock.advance(11s);
    tab.pane.clipboard().clearIfDue();
    QCOMPARE(clipboardText(), QString());
}

void TestLogins::lockForgetsTheKeyAndUnlockAsksAgain()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    Tab tab;
    tab.window.show();
    tab.open(path);
    tab.pane.passwordReveal()->setRevealed(true);
    tab.pane.copyPassword();
    std::weak_ptr<passwords::Vault> vault = vaultOf(tab);
    QVERIFY(!vault.expired());

    tab.pane.lock();
    QVERIFY(tab.pane.isLocked());
    QCOMPARE(tab.status, QString("The passwords are locked."));
    // No one holds the key any more: the vault that kept it is gone, its memory wiped.
    QVERIFY(vault.expired());
    QVERIFY(!tab.data2().hasRecordset());
    QCOMPARE(tab.shown(), Entry());
    QCOMPARE(tab.text7()->echoMode(), QLineEdit::Password);
    QVERIFY(!tab.text5()->isEnabled() && !tab.text7()->isEnabled());
    QVERIFY(tab.page->findChild<QLabel*>("Locked")->isVisible());
    QPushButton* unlock = tab.page->findChild<QPushButton*>("Unlock");
    QVERIFY(unlock->isVisible());
    QCOMPARE(clipboardText(), QString());

    // Locked, the commands that need the passwords say so and do nothing.
    tab.pane.copyPassword();
    QCOMPARE(tab.status, QString("The passwords are locked. Ctrl+L unlocks them."));
    QCOMPARE(clipboardText(), QString());
    tab.pane.deleteCurrent();
    QCOMPARE(passfile::count(data, "pass.mdb"), 3);
    tab.pane.refresh();
    QCOMPARE(tab.prompt->calls.size(), 1);

    tab.prompt->queue(Master);
    QTest::mouseClick(unlock, Qt::LeftButton);
    QVERIFY(!tab.pane.isLocked());
    QCOMPARE(tab.prompt->calls.size(), 2);
    QVERIFY(!tab.prompt->calls.last().choosing);
    QCOMPARE(tab.shown(), ThreeEntries[0]);
    QVERIFY(tab.text5()->isEnabled() && !tab.text5()->isReadOnly());
    QVERIFY(!unlock->isVisible());
    QCOMPARE(passfile::opened(path, Master), ThreeEntries);
}

void TestLogins::unlockThatFails_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("told");
    QTest::newRow("cancelled") << QStringList{"<cancel>"} << "The passwords stay locked." << false;
    QTest::newRow("three wrong tries")
        << QStringList{"wrong-1", "wrong-2", "wrong-3"} << "The passwords are locked." << true;
}

void TestLogins::unlockThatFails()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, status);
    QFETCH(bool, told);
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    Tab tab;
    tab.open(path);
    tab.pane.lock();
    for (const QString& a : answers) {
        tab.prompt->queue(a == "<cancel>" ? std::nullopt : std::optional<QString>(a));
    }
    if (told) {
        tab.desktop.queueAnswer(platform::Answer::Ok);
    }
    tab.pane.unlock();
    QVERIFY(tab.pane.isLocked());
    QCOMPARE(tab.status, status);
    QCOMPARE(tab.desktop.messages.size(), told ? 1 : 0);
    if (told) {
        QVERIFY(tab.desktop.messages[0].text.endsWith(
            "The master password was wrong 3 times, so the passwords stay locked."));
    }
    QCOMPARE(tab.shown(), Entry());
    // Still locked on the same file: the next unlock asks for it again.
    tab.prompt->queue(Master);
    tab.pane.unlock();
    QVERIFY(!tab.pane.isLocked());
    QCOMPARE(tab.prompt->calls.last().file, path);
}

void TestLogins::idleLock()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    {
        // Input starts the wait again.
        Tab tab({10s, 1min});
        tab.open(path);
        QTest::qWait(40);
        const auto waited = tab.pane.idleTimer().remaining();
        QVERIFY(waited < 1min);
        QTest::keyClick(&tab.window, Qt::Key_Shift);
        QVERIFY(tab.pane.idleTimer().remaining() > waited);
        QVERIFY(!tab.pane.isLocked());
    }
    {
        Tab tab({10s, 100ms});
        tab.open(path);
        QTRY_VERIFY(tab.pane.isLocked());
        QCOMPARE(tab.shown(), Entry());
        QCOMPARE(tab.status, QString("The passwords are locked."));
    }
}

void TestLogins::changeMasterPassword_data()
{
    QTest::addColumn<QList<QStringList>>("tries"); // {current, new} each
    QTest::addColumn<QStringList>("answers");      // to the weak-password question
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("message");
    const QString next = "Fresh-Master-77!";
    QTest::newRow("the current one right")
        << QList<QStringList>{{Master, next}} << QStringList() << true << "";
    QTest::newRow("wrong once, then right")
        << QList<QStringList>{{"not-it", next}, {Master, next}} << QStringList() << true << "";
    QTest::newRow("wrong three times")
        << QList<QStringList>{{"not-it-1", next}, {"not-it-2", next}, {"not-it-3", next}}
        << QStringList() << false
        << "The current master password was wrong 3 times, so nothing was changed.";
    QTest::newRow("cancelled") << QList<QStringList>{{"<cancel>"}} << QStringList() << false << "";
    QTest::newRow("a weak one refused, then a strong one")
        << QList<QStringList>{{Master, "password"}, {Master, next}} << QStringList{"No"} << true
        << "";
}

void TestLogins::changeMasterPassword()
{
    QFETCH(QList<QStringList>, tries);
    QFETCH(QStringList, answers);
    QFETCH(bool, changed);
    QFETCH(QString, message);
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    const QByteArray before = passfile::bytes(path);
    const QStringList rowsBefore = rawRows(path);
    const QString vaultBefore = vaultRow(path);
    Tab tab;
    tab.open(path);
    for (const QStringList& t : tries) {
        if (t[0] == "<cancel>") {
            tab.prompt->queueChangeCancel();
        } else {
            tab.prompt->queueChange(t[0], t[1]);
        }
    }
    for (const QString& a : answers) {
        tab.desktop.queueAnswer(a == "Yes" ? platform::Answer::Yes : platform::Answer::No);
    }
    if (!message.isEmpty()) {
        tab.desktop.queueAnswer(platform::Answer::Ok);
    }
    tab.pane.changeMasterPassword();
    QVERIFY(tab.prompt->allAnswered());
    QVERIFY(tab.desktop.allAnswered());
    QCOMPARE(tab.desktop.messages.isEmpty() ? QString() : tab.desktop.messages.last().text,
             answers.isEmpty() ? message : tab.desktop.messages.last().text);
    if (!changed) {
        QCOMPARE(passfile::bytes(path), before);
        return;
    }
    QCOMPARE(tab.status, QString("The master password was changed."));
    // Only the key's wrapping changed: every sealed password is as it was, byte for byte.
    QCOMPARE(rawRows(path), rowsBefore);
    QVERIFY(vaultRow(path) != vaultBefore);
    QCOMPARE(passfile::opened(path, Master), QVector<Entry>());
    QCOMPARE(passfile::opened(path, tries.last()[1]), ThreeEntries);
    // The tab goes on with the key it has; a new start asks for the new master password.
    QCOMPARE(tab.shown(), ThreeEntries[0]);
    Tab restarted;
    restarted.prompt->queue(Master);
    restarted.prompt->queue(tries.last()[1]);
    restarted.pane.open(path);
    QCOMPARE(restarted.prompt->calls.size(), 2);
    QCOMPARE(restarted.shown(), ThreeEntries[0]);
}

void TestLogins::strength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("weakness"); // empty: strong enough
    QTest::newRow("a dictionary word") << "password"
                                       << ""
                                       << "it is based on a dictionary word";
    QTest::newRow("a word with a capital and a digit") << "Password1"
                                                       << ""
                                                       << "it is based on a dictionary word";
    QTest::newRow("too short") << "Ab1"
                               << ""
                               << "it is too short";
    QTest::newRow("a run of digits") << "12345678901"
                                     << ""
                                     << "it is too simplistic/systematic";
    QTest::newRow("the same as the old one") << "Fresh-Master-77!"
                                             << "Fresh-Master-77!"
                                             << "it is the same as the old one";
    QTest::newRow("long and mixed") << "Fresh-Master-77!"
                                    << "Tab-Master-2024"
                                    << "";
    QTest::newRow("a passphrase") << "correct horse battery staple"
                                  << ""
                                  << "";
}

void TestLogins::strength()
{
    QFETCH(QString, password);
    QFETCH(QString, previous);
    QFETCH(QString, weakness);
    const auto old = passwords::SecureBytes::fromUtf8(previous);
    const std::optional<QString> rated = passwords::PasswordStrength::weakness(
        passwords::SecureBytes::fromUtf8(password), previous.isEmpty() ? nullptr : &old);
    QCOMPARE(rated.value_or(QString()), weakness);
}

void TestLogins::weakNewMasterPasswordIsAskedAbout_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::newRow("No asks again") << int(platform::Answer::No) << "Fresh-Master-77!";
    QTest::newRow("Yes keeps it") << int(platform::Answer::Yes) << "password";
}

void TestLogins::weakNewMasterPasswordIsAskedAbout()
{
    QFETCH(int, answer);
    QFETCH(QString, kept);
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", {{"mail.example", "ann", "Pw-1"}});
    Tab tab;
    tab.prompt->queue(QStringLiteral("password"));
    if (answer == platform::Answer::No) {
        tab.prompt->queue(kept);
    }
    tab.desktop.queueAnswer(answer);
    tab.pane.open(path);
    QCOMPARE(tab.desktop.messages.size(), 1);
    const FakeDesktop::Message& asked = tab.desktop.messages[0];
    QCOMPARE(asked.text, QString("This master password is weak: it is based on a dictionary "
                                 "word.\n\nUse it anyway?"));
    QCOMPARE(asked.title, QString("Weak Master Password"));
    // No is the default.
    QCOMPARE(asked.style, platform::Style::YesNo | platform::Style::Exclamation |
                              platform::Style::SecondDefault);
    QVERIFY(tab.prompt->allAnswered());
    QCOMPARE(passfile::opened(path, kept), QVector<Entry>({{"mail.example", "ann", "Pw-1"}}));
}

void TestLogins::undoDeleteBringsTheRowBackAsItWas()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", ThreeEntries, Master);
    const QStringList before = rawRows(path);
    Tab tab;
    tab.open(path);
    tab.pane.undoDelete();
    QCOMPARE(tab.status, QString("There is no deleted log-in to bring back."));

    QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    tab.pane.deleteCurrent();
    QVERIFY(tab.desktop.messages.isEmpty());
    QCOMPARE(tab.status, QString("Log-in deleted. Ctrl+Z brings it back."));
    tab.pane.deleteCurrent();
    QCOMPARE(passfile::count(data, "pass.mdb"), 1);

    // Newest first: gamma, then beta, each in its old place with its sealed value as it was.
    tab.pane.undoDelete();
    QCOMPARE(tab.status, QString("Log-in brought back."));
    QCOMPARE(tab.shown(), ThreeEntries[2]);
    QCOMPARE(rawRows(path), (QStringList{before[0], before[2]}));
    tab.pane.undoDelete();
    QCOMPARE(tab.shown(), ThreeEntries[1]);
    QCOMPARE(rawRows(path), before);
    QCOMPARE(passfile::opened(path, Master), ThreeEntries);
    tab.pane.undoDelete();
    QCOMPARE(tab.status, QString("There is no deleted log-in to bring back."));
    QCOMPARE(rawRows(path), before);
}

void TestLogins::undoDeleteShowsTheLogInBroughtBack_data()
{
    // What the tab shows of the log-ins: "" all, "site <name>" the log-ins of that site,
    // "find <text>" those Find Log-in found.
    QTest::addColumn<QString>("whenDeleted");
    QTest::addColumn<QString>("whenBroughtBack");
    QTest::addColumn<bool>("stillFiltered");
    QTest::newRow("all, then all") << ""
                                   << "" << false;
    QTest::newRow("all, then another site's") << ""
                                              << "site Zeta" << false;
    QTest::newRow("its site's, then its site's") << "site Beta"
                                                 << "site Beta" << true;
    QTest::newRow("its site's, then another site's") << "site Beta"
                                                     << "site Zeta" << false;
    QTest::newRow("found, then found again") << "find bob"
                                             << "find bob" << true;
    QTest::newRow("found, then another text found") << "find bob"
                                                    << "find zed" << false;
    QTest::newRow("all, then another text found") << ""
                                                  << "find zed" << false;
}

void TestLogins::undoDeleteShowsTheLogInBroughtBack()
{
    QFETCH(QString, whenDeleted);
    QFETCH(QString, whenBroughtBack);
    QFETCH(bool, stillFiltered);
    TestData data;
    const QVector<Entry> entries{
        ThreeEntries[0], ThreeEntries[1], ThreeEntries[2], {"zeta.example", "zed", "Pass-Zeta-4"}};
    Tab tab;
    tab.window.show();
    tab.open(passfile::make(data, "pass.mdb", entries, Master));
    auto show = [&tab](const QString& what) {
        if (what.startsWith("site ")) {
            const QString name = what.mid(5);
            tab.pane.showLoginsOf(name, "https://" + name.toLower() + ".example/");
        } else if (what.startsWith("find ")) {
            typeInFindLogin(tab, what.mid(5));
        } else {
            tab.pane.refresh();
        }
    };
    show(whenDeleted);
    if (whenDeleted.isEmpty()) {
        QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    }
    QCOMPARE(tab.shown(), entries[1]);
    tab.pane.deleteCurrent();
    show(whenBroughtBack);
    tab.pane.undoDelete();
    QCOMPARE(tab.status, QString("Log-in brought back."));
    QCOMPARE(tab.shown(), entries[1]);
    QCOMPARE(tab.page->findChild<QLabel*>("Filter")->isVisible(), stillFiltered);
    QCOMPARE(tab.data2().recordset().recordCount(), stillFiltered ? 1 : 4);
}

void TestLogins::generatorAlphabetAndLength()
{
    const QString alphabet = passwords::PasswordGenerator::alphabet();
    const QSet<QChar> allowed(alphabet.begin(), alphabet.end());
    QCOMPARE(allowed.size(), alphabet.size());
    for (const QChar c : alphabet) {
        QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f && c != '"' && c != '\'' && c != '\\' &&
                     c != '`',
                 qPrintable(QString(c)));
    }
    QSet<QChar> seen;
    QSet<QString> passwords;
    for (int i = 0; i < 400; ++i) {
        const QString p = passwords::PasswordGenerator::generate();
        QCOMPARE(p.size(), 20);
        bool letter = false, digit = false, symbol = false;
        for (const QChar c : p) {
            QVERIFY(allowed.contains(c));
            seen.insert(c);
            letter = letter || (c.isLetter() && c.unicode() < 0x80);
            digit = digit || c.isDigit();
            symbol = symbol || (!c.isLetterOrNumber());
        }
        QVERIFY(letter && digit && symbol);
        passwords.insert(p);
    }
    // Every character is drawn (8,000 draws over fewer than 100 characters), none repeats.
    QCOMPARE(seen, allowed);
    QCOMPARE(passwords.size(), 400);
    // Letters, digits and symbols all count.
    QVERIFY(alphabet.contains('a') && alphabet.contains('Z') && alphabet.contains('7') &&
            alphabet.contains('#'));
}

void TestLogins::generateInAddPassword()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", {}, Master);
    Tab tab;
    tab.window.show();
    tab.open(path);
    tab.pane.add();
    passwords::AddPasswordDialog* dialog = tab.dialog();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(dialog->generateButton()->text(), QString("&Generate"));
    dialog->siteBox()->setText("mail.example");
    dialog->userBox()->setText("ann");
    // The access key presses the button as a click would, which takes a moment.
    QTest::keyClick(dialog, Qt::Key_G, Qt::AltModifier);
    QTRY_COMPARE(dialog->passwordText().size(), 20);
    const QString generated = dialog->passwordText();
    // Shown until the box is left, then masked.
    QCOMPARE(dialog->passwordBox()->echoMode(), QLineEdit::Normal);
    QTRY_VERIFY(dialog->passwordBox()->hasFocus());
    dialog->siteBox()->setFocus();
    QCOMPARE(dialog->passwordBox()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
    QVERIFY(dialog->passwordText() != generated);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    QCOMPARE(passfile::opened(path, Master).value(0).password, dialog->passwordText());
}

void TestLogins::siteMatching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("loginSite");
    QTest::addColumn<bool>("matches");
    const QString name = "Example Mail";
    const QString address = "https://www.Example.org/mail/";
    QTest::newRow("the site's name") << name << address << "Example Mail" << true;
    QTest::newRow("the name in other letter case") << name << address << "EXAMPLE mail" << true;
    QTest::newRow("the bare host") << name << address << "example.org" << true;
    QTest::newRow("the host with www") << name << address << "WWW.example.ORG" << true;
    QTest::newRow("a whole address") << name << address << "http://example.org/login" << true;
    QTest::newRow("the host and a path") << name << address << "example.org/login" << true;
    QTest::newRow("another host") << name << address << "example.com" << false;
    QTest::newRow("a longer name") << name << address << "Example Mail 2" << false;
    QTest::newRow("empty") << name << address << "" << false;
    QTest::newRow("a site without an address, by name") << name << ""
                                                        << "example mail" << true;
    QTest::newRow("a site without an address, no host") << name << ""
                                                        << "example.org" << false;

    // One registrable domain is one site, by the Public Suffix List.
    const QString google = "https://www.google.com/";
    QTest::newRow("another host of the domain") << "G" << google << "accounts.google.com" << true;
    QTest::newRow("an address with a port and a path")
        << "G" << google << "https://accounts.google.com:8443/login" << true;
    QTest::newRow("the domain alone") << "G" << google << "google.com" << true;
    QTest::newRow("a domain that ends the same") << "G" << google << "notgoogle.com" << false;
    QTest::newRow("the domain under another suffix") << "G" << google << "google.co.uk" << false;
    QTest::newRow("a suffix of two labels") << "S"
                                            << "https://shop.example.co.uk/"
                                            << "login.example.co.uk" << true;
    QTest::newRow("another domain under a suffix of two labels") << "S"
                                                                 << "https://shop.example.co.uk/"
                                                                 << "other.co.uk" << false;
    QTest::newRow("pages of two users of one host") << "A"
                                                    << "https://a.github.io/"
                                                    << "b.github.io" << false;
    QTest::newRow("a page and its own host") << "A"
                                             << "https://a.github.io/project"
                                             << "https://www.a.github.io/" << true;
    QTest::newRow("a public suffix is no domain of its own") << "H"
                                                             << "https://github.io/"
                                                             << "a.github.io" << false;
    QTest::newRow("an app's address, its host taken out")
        << "App"
        << "https://example.app/"
        << "android://AbC-12_x==@login.example.app/" << true;
    QTest::newRow("an international name and its xn-- form") << "B"
                                                             << "https://www.b\u00fccher.de/"
                                                             << "shop.xn--bcher-kva.de" << true;

    // Where the list names no domain, the host itself.
    const QString router = "http://192.168.1.1:8080/admin";
    QTest::newRow("an IP address") << "R" << router << "192.168.1.1" << true;
    QTest::newRow("an IP address ending the same") << "R" << router << "10.0.1.1" << false;
    QTest::newRow("an IPv6 address") << "R6"
                                     << "http://[fe80::1]/"
                                     << "[FE80::1]:8443" << true;
    QTest::newRow("localhost") << "L"
                               << "http://localhost:3000/"
                               << "localhost" << true;
    QTest::newRow("a plain name is no host of the address") << "G" << google << "google" << false;
}

void TestLogins::siteMatching()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, loginSite);
    QFETCH(bool, matches);
    QCOMPARE(passwords::SiteLogins(name, address).matches(loginSite), matches);
}

void TestLogins::loginsOfThisSite()
{
    TestData data;
    const QVector<Entry> entries{{"example.org", "ann", "Pw-1"},
                                 {"other.example", "bob", "Pw-2"},
                                 {"Example Mail", "cy", "Pw-3"},
                                 {"https://www.example.org/x", "dee", "Pw-4"},
                                 {"https://accounts.example.org:8443/", "eve", "Pw-5"}};
    const QString path = passfile::make(data, "pass.mdb", entries, Master);
    Tab tab;
    tab.window.show();
    tab.open(path);
    QLabel* note = tab.page->findChild<QLabel*>("Filter");
    QVERIFY(!note->isVisible());

    tab.pane.showLoginsOf("Example Mail", "http://example.org/");
    QCOMPARE(note->text(), QString("Showing the log-ins of Example Mail"));
    QVERIFY(note->isVisible());
    QList<Entry> shown{tab.shown()};
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
        if (tab.data2().recordset().hasCurrent() && tab.shown() != shown.last()) {
            shown << tab.shown();
        }
    }
    QCOMPARE(shown, (QList<Entry>{entries[0], entries[2], entries[3], entries[4]}));

    // Deleted and brought back within the filter, the entry stays in it.
    tab.pane.deleteCurrent();
    tab.pane.undoDelete();
    QCOMPARE(tab.shown(), entries[4]);
    QVERIFY(note->isVisible());

    tab.pane.showLoginsOf("Nothing Here", "");
    QVERIFY(!tab.data2().recordset().hasCurrent());
    QCOMPARE(tab.status, QString("No log-in of Nothing Here was found."));

    tab.pane.refresh();
    QVERIFY(!note->isVisible());
    QCOMPARE(tab.shown(), entries[0]);
    QCOMPARE(tab.data2().recordset().recordCount(), 5);
}

namespace {

const QVector<Entry> FindEntries{{"https://accounts.example.org/", "ann@example.org", "Pw-0"},
                                 {"Bank 100% Safe", "bob", "Pw-1"},
                                 {"shop_one.example", "cy", "Pw-2"},
                                 {"shopXone.example", "dee", "Pw-3"},
                                 {"C:\\share", "eve", "Pw-4"},
                                 {"Stra\u00dfe", "GR\u00dcN", "Pw-5"},
                                 {"mail.example", "Ann.Other", "Pw-6"}};

} // namespace

void TestLogins::findLogin_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found"); // positions in FindEntries
    QTest::newRow("in the user name, letter case ignored") << "ANN" << QList<int>{0, 6};
    QTest::newRow("in the site or the user name") << "example" << QList<int>{0, 2, 3, 6};
    QTest::newRow("a whole address") << "https://accounts.example.org/" << QList<int>{0};
    QTest::newRow("letter case beyond ASCII") << "gr\u00fcn" << QList<int>{5};
    QTest::newRow("a percent sign is itself") << "%" << QList<int>{1};
    QTest::newRow("an underscore is itself") << "p_o" << QList<int>{2};
    QTest::newRow("a backslash is itself") << "\\" << QList<int>{4};
    QTest::newRow("a space is itself") << "k 1" << QList<int>{1};
    QTest::newRow("nothing found") << "zebra" << QList<int>{};
    QTest::newRow("a quote ends no SQL") << "' OR 1=1 --" << QList<int>{};
}

void TestLogins::findLogin()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    TestData data;
    Tab tab;
    tab.window.show();
    tab.open(passfile::make(data, "pass.mdb", FindEntries, Master));
    QTest::mouseClick(tab.data2().nextButton(), Qt::LeftButton);
    auto* note = tab.page->findChild<QLabel*>("Filter");

    typeInFindLogin(tab, text);
    passwords::FindLoginDialog* dialog = tab.pane.findDialog();
    QCOMPARE(dialog->windowTitle(), QString("Find Log-in"));
    if (found.isEmpty()) {
        // The tab keeps what it showed; the dialog stays for the text to be typed again.
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->note()->isVisible());
        QCOMPARE(dialog->note()->text(),
                 QString("No log-in has this text in its site or user name."));
        QCOMPARE(dialog->textBox()->selectedText(), text);
        QVERIFY(!note->isVisible());
        QCOMPARE(tab.shown(), FindEntries[1]);
        QCOMPARE(tab.data2().recordset().recordCount(), FindEntries.size());
        // Typing again takes the word away.
        QTest::keyClicks(dialog->textBox(), "x");
        QVERIFY(!dialog->note()->isVisible());
        return;
    }
    QVERIFY(!dialog->isVisible());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QString("Showing %1 of 7 log-ins").arg(found.size()));
    QList<Entry> expected;
    for (const int i : found) {
        expected << FindEntries[i];
    }
    QCOMPARE(tab.shown(), expected.first());
    QCOMPARE(steppedThrough(tab), expected);
    // The dialog comes back with the text found, ready to be typed over.
    tab.pane.findLogin();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->textBox()->selectedText(), text);
}

void TestLogins::foundLogInsUntilAllAreShown()
{
    TestData data;
    const QString path = passfile::make(data, "pass.mdb", FindEntries, Master);
    Tab tab;
    tab.window.show();
    tab.open(path);
    auto* note = tab.page->findChild<QLabel*>("Filter");

    // A delete among the found log-ins is counted, and so is its undo.
    typeInFindLogin(tab, "shop");
    QCOMPARE(note->text(), QString("Showing 2 of 7 log-ins"));
    tab.pane.deleteCurrent();
    QCOMPARE(note->text(), QString("Showing 1 of 6 log-ins"));
    QCOMPARE(tab.shown(), FindEntries[3]);
    tab.pane.undoDelete();
    QCOMPARE(note->text(), QString("Showing 2 of 7 log-ins"));
    QCOMPARE(tab.shown(), FindEntries[2]);

    // Refresh (F5) shows all again.
    tab.pane.refresh();
    QVERIFY(!note->isVisible());
    QCOMPARE(tab.data2().recordset().recordCount(), FindEntries.size());

    // Nothing to look for is all of them too.
    typeInFindLogin(tab, "bob");
    QCOMPARE(tab.shown(), FindEntries[1]);
    typeInFindLogin(tab, "");
    QVERIFY(!note->isVisible());
    QVERIFY(!tab.pane.findDialog()->isVisible());
    QCOMPARE(tab.shown(), FindEntries[0]);
    QCOMPARE(tab.data2().recordset().recordCount(), FindEntries.size());

    // Log-ins of This Site takes the place of what was found.
    typeInFindLogin(tab, "example");
    tab.pane.showLoginsOf("Mail", "https://mail.example/");
    QCOMPARE(note->text(), QString("Showing the log-ins of Mail"));
    QCOMPARE(steppedThrough(tab), QList<Entry>{FindEntries[6]});

    // Locked, nothing is looked for, and the dialog is not shown.
    tab.pane.findDialog()->hide();
    tab.pane.lock();
    tab.pane.findLogin();
    QCOMPARE(tab.status, QString("The passwords are locked. Ctrl+L unlocks them."));
    QVERIFY(!tab.pane.findDialog()->isVisible());
}

QTEST_MAIN(TestLogins)
#include "tst_logins.moc"
