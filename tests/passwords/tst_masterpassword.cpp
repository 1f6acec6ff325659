#include "MasterPasswordDialog.h"
#include "PasswordFiles.h"
#include "RecordNavigator.h"
#include "StartedMainTest.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <unistd.h>

using passfile::Entry;
using passwords::MasterPasswordDialog;

namespace {

const QString Master = QStringLiteral("Gr\u00fcn-Master \u6f22\u5b57 77");

// What the program writes to its standard output and error while one of these lives, Qt's
// messages included (the test log routes them to standard output).
class CapturedOutput
{
public:
    CapturedOutput()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_file.open();
        m_out = ::dup(1);
        m_err = ::dup(2);
        ::dup2(m_file.handle(), 1);
        ::dup2(m_file.handle(), 2);
    }
    ~CapturedOutput() { restore(); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_out < 0) {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_out, 1);
        ::dup2(m_err, 2);
        ::close(m_out);
        ::close(m_err);
        m_out = m_err = -1;
    }

    QTemporaryFile m_file;
    int m_out = -1;
    int m_err = -1;
};

} // namespace

// The master password: its window, and how the password list asks for it when a password file
// is opened at start-up or with Open Database, on real files.
class TestMasterPassword : public StartedMainTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialog_data();
    void dialog();
    void dialogKeys();
    void changeWindow_data();
    void changeWindow();
    void dialogFitsItsWords_data();
    void dialogFitsItsWords();

    void startUp_data();
    void startUp();
    void firstStartChoosesMasterPassword();
    void openPasswordDatabase_data();
    void openPasswordDatabase();
    void choosingSealsAClearFile_data();
    void choosingSealsAClearFile();
    void damagedVaultIsRefused();
    void lockedPasswordsLeaveTheSitesUsable();
    void nothingOfPasswordsInOutput();

private:
    store::RecordNavigator& data2() { return m_main->passwords()->navigator(); }
};

void TestMasterPassword::init()
{
    setUp();
}

void TestMasterPassword::cleanup()
{
    tearDown();
}

void TestMasterPassword::dialog_data()
{
    QTest::addColumn<bool>("choosing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("note"); // empty: accepted
    QTest::newRow("unlock") << false << Master << ""
                            << "";
    QTest::newRow("unlock, nothing typed") << false << ""
                                           << ""
                                           << "Type the master password.";
    QTest::newRow("choose, the same twice") << true << Master << Master << "";
    QTest::newRow("choose, two different")
        << true << Master << Master + "x"
        << "The two entries are not the same. Type the master password twice.";
    QTest::newRow("choose, both empty") << true << ""
                                        << ""
                                        << "The master password must not be empty.";
}

void TestMasterPassword::dialog()
{
    QFETCH(bool, choosing);
    QFETCH(QString, typed);
    QFETCH(QString, repeated);
    QFETCH(QString, note);
    MasterPasswordDialog window(choosing ? MasterPasswordDialog::Mode::Choose
                                         : MasterPasswordDialog::Mode::Unlock,
                                m_data->path("pass.mdb"));
    QCOMPARE(window.windowTitle(), QString("Master Password"));
    QVERIFY(window.isModal());
    QCOMPARE(window.repeatBox() != nullptr, choosing);
    window.passwordBox()->setText(typed);
    QCOMPARE(window.passwordBox()->echoMode(), QLineEdit::Password);
    if (choosing) {
        QCOMPARE(window.repeatBox()->echoMode(), QLineEdit::Password);
        window.repeatBox()->setText(repeated);
    }
    window.show();
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    QCOMPARE(window.result() == QDialog::Accepted, note.isEmpty());
    QCOMPARE(window.noteLabel()->text(), note);
    if (note.isEmpty()) {
        QVERIFY(window.takePassword().equals(passwords::SecureBytes::fromUtf8(typed)));
        QCOMPARE(window.passwordBox()->text(), QString());
    } else {
        QVERIFY(window.isVisible());
        if (choosing && !typed.isEmpty()) {
            QCOMPARE(window.repeatBox()->text(), QString());
        }
    }
}

void TestMasterPassword::dialogFitsItsWords_data()
{
    QTest::addColumn<MasterPasswordDialog::Mode>("mode");
    QTest::addColumn<qreal>("points");
    const std::pair<const char*, MasterPasswordDialog::Mode> modes[] = {
        {"unlock", MasterPasswordDialog::Mode::Unlock},
        {"choose", MasterPasswordDialog::Mode::Choose},
        {"change", MasterPasswordDialog::Mode::Change}};
    for (const qreal points : {7.0, 9.0, 18.0}) {
        for (const auto& [name, mode] : modes) {
            QTest::addRow("%s, %g pt", name, points) << mode << points;
        }
    }
}

void TestMasterPassword::dialogFitsItsWords()
{
    // The window is laid out from its font: at any size, and at any scale factor (run again as
    // tst_masterpassword_scale2), every caption, note, box and button shows whole inside it,
    // with the longest note its mode tells.
    QFETCH(MasterPasswordDialog::Mode, mode);
    QFETCH(qreal, points);
    // The desktop's font, as the user set it.
    const QFont desktopFont = QApplication::font();
    QFont font = desktopFont;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    const auto restore = qScopeGuard([&desktopFont] { QApplication::setFont(desktopFont); });
    MasterPasswordDialog window(mode, m_data->path("pass.mdb"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        QCOMPARE(window.devicePixelRatio(), scale.toDouble());
    }
    switch (mode) {
    case MasterPasswordDialog::Mode::Unlock:
        window.setAttempt(2, 3, true);
        break;
    case MasterPasswordDialog::Mode::Choose:
        window.passwordBox()->setText(QStringLiteral("one"));
        window.repeatBox()->setText(QStringLiteral("two"));
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        break;
    case MasterPasswordDialog::Mode::Change:
        window.setWrongCurrent(2, 3);
        break;
    }
    QVERIFY(window.isVisible());
    QVERIFY(!window.noteLabel()->text().isEmpty());
    // The window takes its new size from the note as the layout is next run.
    QCoreApplication::sendPostedEvents();

    const QList<QWidget*> parts = window.findChildren<QWidget*>();
    QVERIFY(parts.size() >= 6);
    for (QWidget* part : parts) {
        const QByteArray name = part->objectName().toUtf8();
        QVERIFY2(window.rect().contains(part->geometry()), name.constData());
        QSize needed = part->sizeHint();
        if (auto* label = qobject_cast<QLabel*>(part); label && label->wordWrap()) {
            needed = QSize(label->width(), label->heightForWidth(label->width()));
        } else if (qobject_cast<QLineEdit*>(part)) {
            // A box shows its text whole at its full height; its width is the layout's.
            needed.setWidth(0);
        }
        QVERIFY2(part->width() >= needed.width() && part->height() >= needed.height(),
                 qPrintable(QStringLiteral("%1: %2 x %3 for %4 x %5")
                                .arg(part->objectName())
                                .arg(part->width())
                                .arg(part->height())
                                .arg(needed.width())
                                .arg(needed.height())));
    }
}

void TestMasterPassword::dialogKeys()
{
    MasterPasswordDialog unlock(MasterPasswordDialog::Mode::Unlock, m_data->path("pass.mdb"));
    unlock.setAttempt(2, 3, true);
    QCOMPARE(unlock.noteLabel()->text(),
             QString("That master password is wrong. Try again (try 2 of 3)."));
    unlock.show();
    QTest::keyClicks(unlock.passwordBox(), "typed");
    QTest::keyClick(unlock.passwordBox(), Qt::Key_Return);
    QCOMPARE(unlock.result(), int(QDialog::Accepted));

    MasterPasswordDialog choose(MasterPasswordDialog::Mode::Choose, m_data->path("pass.mdb"));
    choose.show();
    QTest::keyClicks(choose.passwordBox(), "typed");
    QTest::keyClick(choose.passwordBox(), Qt::Key_Escape);
    QCOMPARE(choose.result(), int(QDialog::Rejected));
    QVERIFY(!choose.isVisible());
}

void TestMasterPassword::changeWindow_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("note"); // empty: accepted
    // Typed key by key, so plain ASCII.
    const QString now = "Orchard-Lantern-83!";
    const QString next = "Fresh-Master-77!";
    QTest::newRow("all three typed") << now << next << next << "";
    QTest::newRow("the current one left out")
        << "" << next << next << "Type the current master password.";
    QTest::newRow("the new one left out") << now << ""
                                          << ""
                                          << "Type the new master password.";
    QTest::newRow("the new one typed differently")
        << now << next << next + "x"
        << "The two entries are not the same. Type the master password twice.";
}

void TestMasterPassword::changeWindow()
{
    // Typed as a user would: the boxes in order, Tab from one to the next, Enter to confirm.
    QFETCH(QString, current);
    QFETCH(QString, next);
    QFETCH(QString, again);
    QFETCH(QString, note);
    MasterPasswordDialog window(MasterPasswordDialog::Mode::Change, m_data->path("pass.mdb"));
    QCOMPARE(window.windowTitle(), QString("Change Master Password"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QList<QLineEdit*> boxes{window.currentBox(), window.passwordBox(), window.repeatBox()};
    const QStringList typed{current, next, again};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(boxes[i]->echoMode(), QLineEdit::Password);
        QVERIFY2(boxes[i]->hasFocus(), qPrintable(boxes[i]->objectName()));
        QTest::keyClicks(boxes[i], typed[i]);
        if (i < 2) {
            QTest::keyClick(boxes[i], Qt::Key_Tab);
        }
    }
    QTest::keyClick(boxes[2], Qt::Key_Return);
    QCOMPARE(window.noteLabel()->text(), note);
    QCOMPARE(window.result() == QDialog::Accepted, note.isEmpty());
    if (note.isEmpty()) {
        QVERIFY(window.takeCurrent().equals(passwords::SecureBytes::fromUtf8(current)));
        QVERIFY(window.takePassword().equals(passwords::SecureBytes::fromUtf8(next)));
    } else {
        QVERIFY(window.isVisible());
    }
}

void TestMasterPassword::startUp_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("outcome"); // open, locked (the sites open), or fails
    QTest::newRow("right at once") << QStringList{Master} << "open";
    QTest::newRow("wrong, then right") << QStringList{"Wrong-Guess-1", Master} << "open";
    QTest::newRow("right on the third try")
        << QStringList{"Wrong-Guess-1", "Wrong-Guess-2", Master} << "open";
    QTest::newRow("three wrong") << QStringList{"Wrong-Guess-1", "Wrong-Guess-2", "Wrong-Guess-3"}
                                 << "fails";
    QTest::newRow("cancelled") << QStringList{Cancel} << "locked";
    QTest::newRow("wrong, then cancelled") << QStringList{"Wrong-Guess-1", Cancel} << "locked";
}

void TestMasterPassword::startUp()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, outcome);
    const QString path =
        passfile::make(*m_data, "pass.mdb", {{"mail.example", "ann", "Start-Pass-1"}}, Master);
    const QByteArray before = passfile::bytes(path);
    if (outcome == "fails") {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    QCOMPARE(startMain(answers), outcome != "fails");
    QCOMPARE(prompt().calls.size(), answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        QVERIFY(!prompt().calls[i].choosing);
        QCOMPARE(prompt().calls[i].file, m_data->path("pass.mdb"));
        QCOMPARE(prompt().calls[i].attempt, i + 1);
        QCOMPARE(prompt().calls[i].previousWrong, i > 0);
    }
    if (outcome == "open") {
        QVERIFY(m_desktop->messages.isEmpty());
        QVERIFY(!m_main->passwords()->isLocked());
        QCOMPARE(shown("Text5"), QString("mail.example"));
        QCOMPARE(shown("Text7"), QString("Start-Pass-1"));
        return;
    }
    if (outcome == "locked") {
        // A cancel is no failure: the sites open, the passwords wait locked, nothing is told.
        QVERIFY(m_desktop->messages.isEmpty());
        QVERIFY(m_main->passwords()->isLocked());
        QCOMPARE(shown("Text1"), QString("Alpha"));
        QCOMPARE(shown("Text5"), QString());
        QVERIFY(m_main->findChild<QPushButton*>("Unlock")->isVisibleTo(m_main.get()));
        QCOMPARE(passfile::bytes(path), before);
        // Unlocking later asks again, with the three tries of start-up.
        prompt().queue(Master);
        m_main->lockCommand();
        QVERIFY(!m_main->passwords()->isLocked());
        QCOMPARE(prompt().calls.last().attempt, 1);
        QCOMPARE(shown("Text7"), QString("Start-Pass-1"));
        return;
    }
    // The start-up failure: told with the file's name, and the window is never shown.
    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY(m_desktop->messages[0].text.startsWith(m_data->path("pass.mdb")));
    QCOMPARE(m_desktop->messages[0].style, platform::Style::Stop);
    QCOMPARE(passfile::opened(m_data->path("pass.mdb"), Master),
             QVector<Entry>({{"mail.example", "ann", "Start-Pass-1"}}));
}

void TestMasterPassword::firstStartChoosesMasterPassword()
{
    // The shipped pass.mdb: both tables, empty, no vault.
    const QString path = passfile::make(*m_data, "pass.mdb", {});
    QVERIFY(startMain({"First-Master-1"}));
    QCOMPARE(prompt().calls.size(), 1);
    QVERIFY(prompt().calls[0].choosing);
    QCOMPARE(QFile::permissions(path) &
                 ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    PasswordPane* pane = m_main->passwords();
    auto* tab = static_cast<PasswordsTab*>(pane);
    for (const Entry& e : {Entry{"mail.example", "ann", "First-Login-Pass"},
                           Entry{"bank.example", "bob", "Second-Login-Pass"}}) {
        m_main->showTab(Tab::Passwords);
        m_main->addCommand();
        QVERIFY(tab->addDialog());
        tab->addDialog()->siteBox()->setText(e.site);
        tab->addDialog()->userBox()->setText(e.user);
        tab->addDialog()->passwordBox()->setText(e.password);
        QTest::mouseClick(tab->addDialog()->addButton(), Qt::LeftButton);
        QTRY_VERIFY(!tab->addDialog());
    }
    m_main.reset();
    m_prompt = nullptr;
    const QByteArray bytes = passfile::bytes(path);
    QVERIFY(!bytes.contains("First-Login-Pass"));
    QVERIFY(!bytes.contains("Second-Login-Pass"));
    QVERIFY(!bytes.contains("First-Master-1"));

    // The next start unlocks the file with the chosen password and shows the log-ins.
    QVERIFY(startMain({"First-Master-1"}));
    QVERIFY(!prompt().calls[0].choosing);
    QCOMPARE(shown("Text5"), QString("mail.example"));
    QCOMPARE(shown("Text7"), QString("First-Login-Pass"));
    QTest::mouseClick(data2().nextButton(), Qt::LeftButton);
    QCOMPARE(shown("Text7"), QString("Second-Login-Pass"));
}

void TestMasterPassword::openPasswordDatabase_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("its own master password") << QStringList{"Second-Master"} << true;
    QTest::newRow("wrong once, then its own") << QStringList{Master, "Second-Master"} << true;
    QTest::newRow("the first file's master password, three times")
        << QStringList{Master, Master, Master} << false;
    QTest::newRow("cancelled") << QStringList{Cancel} << false;
}

void TestMasterPassword::openPasswordDatabase()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    const QString first =
        passfile::make(*m_data, "pass.mdb", {{"first.example", "ann", "First-Pass-1"}}, Master);
    const QString second = passfile::make(
        *m_data, "second.mdb", {{"second.example", "sue", "Second-Pass-2"}}, "Second-Master");
    QVERIFY(startMain({Master}));
    for (const QString& a : answers) {
        prompt().queue(a == Cancel ? std::nullopt : std::optional<QString>(a));
    }
    prompt().calls.clear();
    if (opens) {
        m_main->openPasswordDatabase(second);
        QCOMPARE(shown("Text5"), QString("second.example"));
        QCOMPARE(shown("Text7"), QString("Second-Pass-2"));
        QCOMPARE(data2().databaseName(), second);
    } else {
        QVERIFY_THROWS_EXCEPTION(store::StoreError, m_main->openPasswordDatabase(second));
        // The file that was open stays open and named, so Refresh reads it without asking.
        QCOMPARE(shown("Text7"), QString("First-Pass-1"));
        QCOMPARE(data2().databaseName(), first);
        m_main->showTab(Tab::Passwords);
        m_main->refreshDatabase();
        QCOMPARE(shown("Text5"), QString("first.example"));
    }
    QCOMPARE(prompt().calls.size(), answers.size());
    QCOMPARE(prompt().calls.last().file, second);
    QCOMPARE(passfile::opened(second, "Second-Master"),
             QVector<Entry>({{"second.example", "sue", "Second-Pass-2"}}));
}

void TestMasterPassword::choosingSealsAClearFile_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("chosen") << "Chosen-Master-3";
    QTest::newRow("cancelled") << Cancel;
}

void TestMasterPassword::choosingSealsAClearFile()
{
    QFETCH(QString, answer);
    const QVector<Entry> clear{{"a.example", "ann", "Clear-Secret-A1"},
                               {"b.example", "bob", "Clear-Secret-B2"},
                               {"c.example", "cy", ""}};
    passfile::make(*m_data, "pass.mdb", {});
    const QString path = passfile::make(*m_data, "old.mdb", clear);
    // What older tools left in the file's free pages must go too.
    m_data->exec("old.mdb", "INSERT INTO PASS VALUES('gone.example', 'x', 'Deleted-Secret-C3')");
    m_data->exec("old.mdb", "DELETE FROM PASS WHERE site = 'gone.example'");
    QVERIFY(startMain({"Start-Master"}));
    prompt().queue(answer == Cancel ? std::nullopt : std::optional<QString>(answer));
    const QByteArray before = passfile::bytes(path);
    QVERIFY(before.contains("Clear-Secret-A1"));
    if (answer == Cancel) {
        QVERIFY_THROWS_EXCEPTION(store::StoreError, m_main->openPasswordDatabase(path));
        QCOMPARE(passfile::bytes(path), before);
        QCOMPARE(
            m_data->queryValue("old.mdb", "SELECT password FROM PASS WHERE site = 'a.example'"),
            store::Value("Clear-Secret-A1"));
        return;
    }
    m_main->openPasswordDatabase(path);
    QVERIFY(prompt().calls.last().choosing);
    QCOMPARE(prompt().calls.last().file, path);
    const QByteArray after = passfile::bytes(path);
    for (const char* secret :
         {"Clear-Secret-A1", "Clear-Secret-B2", "Deleted-Secret-C3", "Chosen-Master-3"}) {
        QVERIFY2(!after.contains(secret), secret);
    }
    QCOMPARE(passfile::opened(path, answer), clear);
    QCOMPARE(shown("Text7"), QString("Clear-Secret-A1"));
}

void TestMasterPassword::damagedVaultIsRefused()
{
    const QString first =
        passfile::make(*m_data, "pass.mdb", {{"first.example", "ann", "First-Pass-1"}}, Master);
    const QString damaged =
        passfile::make(*m_data, "damaged.mdb", {{"x.example", "x", "X-Pass"}}, Master);
    m_data->exec("damaged.mdb", "UPDATE vault SET wrappedkey = 'AAAA'");
    QVERIFY(startMain({Master}));
    // No master password can open it, so it is refused after the first try, not the third.
    prompt().queue(Master);
    QVERIFY_THROWS_EXCEPTION(store::StoreError, m_main->openPasswordDatabase(damaged));
    QCOMPARE(prompt().calls.size(), 2);
    QCOMPARE(data2().databaseName(), first);
    QCOMPARE(shown("Text7"), QString("First-Pass-1"));
}

void TestMasterPassword::nothingOfPasswordsInOutput()
{
    QStringList told;
    auto output = std::make_unique<CapturedOutput>();
    qWarning("capture check");

    const QString path =
        passfile::make(*m_data, "pass.mdb", {{"a.example", "ann", "Clear-Secret-A1"}});
    QVERIFY(startMain({"Chosen-Master-9"}));
    auto* tab = static_cast<PasswordsTab*>(m_main->passwords());
    tab->add();
    tab->addDialog()->siteBox()->setText("b.example");
    tab->addDialog()->userBox()->setText("bob");
    tab->addDialog()->passwordBox()->setText("Typed-Secret-B2");
    m_data->exec(
        "pass.mdb",
        "CREATE TRIGGER refuse BEFORE INSERT ON PASS BEGIN SELECT RAISE(ABORT, 'full'); END");
    m_desktop->queueAnswer(platform::Answer::Ok);
    QTest::mouseClick(tab->addDialog()->addButton(), Qt::LeftButton);
    m_data->exec("pass.mdb", "DROP TRIGGER refuse");
    QTest::mouseClick(tab->addDialog()->addButton(), Qt::LeftButton);

    const QString other = passfile::make(
        *m_data, "other.mdb", {{"c.example", "cy", "Other-Secret-C3"}}, "Other-Master-4");
    for (const char* guess : {"Chosen-Master-9", "Guess-Master-5", "Guess-Master-6"}) {
        prompt().queue(QString::fromLatin1(guess));
    }
    try {
        m_main->openPasswordDatabase(other);
        QFAIL("three wrong master passwords opened the file");
    } catch (const store::StoreError& e) {
        told << e.text() << QString::fromStdString(e.what());
    }
    QVERIFY(prompt().allAnswered());
    // Closing the window closes the file; the prompt goes with the window.
    m_main.reset();
    m_prompt = nullptr;
    const QString logged = output->text();
    output.reset();
    // The capture itself works: what was written meanwhile is in it.
    QVERIFY(logged.contains("capture check"));

    for (const FakeDesktop::Message& m : m_desktop->messages) {
        told << m.text << m.title;
    }
    QCOMPARE(m_desktop->messages.size(), 1);
    const QString everything = told.join(u'\n') + logged;
    for (const char* secret :
         {"Clear-Secret-A1", "Typed-Secret-B2", "Chosen-Master-9", "Other-Secret-C3",
          "Other-Master-4", "Guess-Master-5", "Guess-Master-6"}) {
        QVERIFY2(!everything.contains(QString::fromLatin1(secret)), secret);
    }
    QVERIFY(!passfile::bytes(path).contains("Typed-Secret-B2"));
}

void TestMasterPassword::lockedPasswordsLeaveTheSitesUsable()
{
    QFile::remove(m_data->path("www.mdb"));
    m_data->makeSites("www.mdb", TestData::sitesNamed({"Alpha", "Beta"}));
    passfile::make(*m_data, "pass.mdb", {{"mail.example", "ann", "Start-Pass-1"}}, Master);
    QVERIFY(startMain({Master}));
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QTest::keyClick(m_main.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(m_main->passwords()->isLocked());
    QCOMPARE(shown("Text7"), QString());
    QCOMPARE(m_main->findChild<QLabel*>("Label5")->text(), QString("The passwords are locked."));

    // The sites go on as before: moving, editing and saving.
    m_main->showTab(Tab::Sites);
    auto* data1 = m_main->findChild<store::RecordNavigator*>("Data1");
    QTest::mouseClick(data1->nextButton(), Qt::LeftButton);
    QCOMPARE(shown("Text1"), QString("Beta"));
    m_main->findChild<QLineEdit*>("Text2")->setText("https://beta.example.net/");
    QTest::keyClicks(m_main->findChild<QLineEdit*>("Text2"), "x");
    QTest::mouseClick(data1->previousButton(), Qt::LeftButton);
    QCOMPARE(m_data->storedSites("www.mdb")[1].address, store::Value("https://beta.example.net/x"));

    // Ctrl+L again unlocks, on the Passwords tab.
    prompt().queue(Master);
    QTest::keyClick(m_main.get(), Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!m_main->passwords()->isLocked());
    QCOMPARE(m_main->currentTab(), Tab::Passwords);
    QCOMPARE(shown("Text7"), QString("Start-Pass-1"));
}

QTEST_MAIN(TestMasterPassword)
#include "tst_masterpassword.moc"
