#include "FakeDesktop.h"
#include "Launch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using launch::Os;
Q_DECLARE_METATYPE(launch::Os)

// Browser setup through the scripted desktop, and the check of the chosen file on both kinds
// of platform over files made for the test.
class TestBrowserSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yesDropsTheChosenBrowser();
    void validChoiceIsSetAndShown();
    void cancelKeepsTheEarlierChoice();
    void escapeEndsTheSetup_data();
    void escapeEndsTheSetup();
    void wrongFileTypeIsRefused();
    void programOthersCanChangeIsRefused_data();
    void programOthersCanChangeIsRefused();
    void connectFollowsTheSetup();
    void connectChecksTheBrowserAgain();
    void isBrowserProgram_data();
    void isBrowserProgram();
    void browserFilter();

private:
    QString makeFile(const QString& name, QFile::Permissions permissions);
    // Answers No to the question and gives the file from the dialog.
    void chooseFile(const QString& file);

    QTemporaryDir m_dir;
    std::unique_ptr<FakeDesktop> m_desktop;
    QString m_program;  // a script the user may run
    QString m_textFile; // a file nobody may run
};

static const QString question = QStringLiteral(
    "Tanselby's Sitelode automatically uses your default browser. Do you want to use your "
    "default browser?");
static QString warningText(const QString& program, const QString& weak)
{
    return QStringLiteral("Other users of this computer can change \"%1\": %2. Whoever changes "
                          "it would run a program of theirs each time you connect.\n\nChoose a "
                          "browser that only you and the system can change.")
        .arg(program, weak);
}
static const auto ownerAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
static const auto ownerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

QString TestBrowserSetup::makeFile(const QString& name, QFile::Permissions permissions)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\nexit 0\n") < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
    file.close();
    file.setPermissions(permissions);
    return path;
}

void TestBrowserSetup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = makeFile(QStringLiteral("browser"), ownerAll);
    m_textFile = makeFile(QStringLiteral("notes.txt"), ownerReadWrite);
}

void TestBrowserSetup::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    launch::BrowserPath.clear();
}

void TestBrowserSetup::cleanup()
{
    launch::BrowserPath.clear();
    QVERIFY2(m_desktop->allAnswered(), "a prompt was left unanswered or came unexpected");
}

void TestBrowserSetup::chooseFile(const QString& file)
{
    m_desktop->queueAnswer(platform::Answer::No);
    m_desktop->queueFile(file);
}

void TestBrowserSetup::yesDropsTheChosenBrowser()
{
    launch::BrowserPath = m_program;
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::setupBrowser(*m_desktop, nullptr);
    QCOMPARE(launch::BrowserPath, QString());
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->messages[0].text, question);
    QCOMPARE(m_desktop->messages[0].style, 4);
    QCOMPARE(m_desktop->messages[0].title, QStringLiteral("Default Browser?"));
    QVERIFY(m_desktop->fileDialogs.isEmpty());
}

void TestBrowserSetup::validChoiceIsSetAndShown()
{
    const Os os = launch::currentOs();
    // On Windows the name decides; elsewhere the file must be a program.
    const QString choice =
        os == Os::Windows ? QStringLiteral("C:\\Program Files\\b\\browser.exe") : m_program;
    chooseFile(choice);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::setupBrowser(*m_desktop, nullptr);

    QCOMPARE(m_desktop->fileDialogs.size(), 1);
    const FakeDesktop::FileDialog& dialog = m_desktop->fileDialogs[0];
    QVERIFY(!dialog.save);
    QCOMPARE(dialog.settings.filter, launch::browserFilter(os));
    QCOMPARE(dialog.settings.title, QStringLiteral("Select Your Browser's Executable File"));
    QCOMPARE(dialog.settings.filterIndex, 1);
    QCOMPARE(dialog.settings.fileName, QString());

    QCOMPARE(launch::BrowserPath, choice);
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text, choice);
    QCOMPARE(m_desktop->messages[1].style, 64);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Your Web Browser is Set at:"));
}

void TestBrowserSetup::cancelKeepsTheEarlierChoice()
{
    launch::BrowserPath = m_program;
    chooseFile(QString());
    launch::setupBrowser(*m_desktop, nullptr);
    QCOMPARE(launch::BrowserPath, m_program);
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->fileDialogs.size(), 1);
}

void TestBrowserSetup::escapeEndsTheSetup_data()
{
    QTest::addColumn<bool>("chosen"); // a browser was chosen before
    QTest::newRow("with a browser chosen") << true;
    QTest::newRow("with the default handler") << false;
}

void TestBrowserSetup::escapeEndsTheSetup()
{
    QFETCH(bool, chosen);
    launch::BrowserPath = chosen ? m_program : QString();
    // Escape or the close box of the question: neither Yes nor No, and no file dialog.
    m_desktop->queueAnswer(platform::Answer::Cancel);
    launch::setupBrowser(*m_desktop, nullptr);
    QCOMPARE(launch::BrowserPath, chosen ? m_program : QString());
    QCOMPARE(m_desktop->messages.size(), 1);
    QVERIFY(m_desktop->fileDialogs.isEmpty());
}

void TestBrowserSetup::wrongFileTypeIsRefused()
{
    launch::BrowserPath = m_program;
    chooseFile(launch::currentOs() == Os::Windows ? QStringLiteral("C:\\b\\browser.EXE")
                                                  : m_textFile);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::setupBrowser(*m_desktop, nullptr);
    QCOMPARE(launch::BrowserPath, QString());
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text, QStringLiteral("This is the wrong file type!"));
    QCOMPARE(m_desktop->messages[1].style, 0);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Drovemark"));
}

void TestBrowserSetup::programOthersCanChangeIsRefused_data()
{
    QTest::addColumn<QString>("layout"); // the files made for the row
    QTest::addColumn<QString>("weak");   // what the warning names; empty: taken at once
    const QString others = QStringLiteral(" can be written by others");
    QTest::newRow("the file is writable by its group") << "group-file"
                                                       << "the file <root>/bin/browser" + others;
    QTest::newRow("the file is writable by all") << "all-file"
                                                 << "the file <root>/bin/browser" + others;
    QTest::newRow("its folder is writable by all") << "all-folder"
                                                   << "the folder <root>/bin" + others;
    QTest::newRow("its folder is writable by its group") << "group-folder"
                                                         << "the folder <root>/bin" + others;
    QTest::newRow("a folder further up is writable by all") << "all-above"
                                                            << "the folder <root>" + others;
    QTest::newRow("a folder further up belongs to another user")
        << "foreign-above"
        << "the folder <root> belongs to another user";
    QTest::newRow("a link in a folder writable by all") << "link-in-open-folder"
                                                        << "the folder <root>/open" + others;
    QTest::newRow("a link to a file in a folder writable by all")
        << "link-to-open-folder"
        << "the folder <root>/bin" + others;
    QTest::newRow("a linked folder whose target lies in a folder writable by all")
        << "linked-folder-in-open-folder"
        << "the folder <root>/open" + others;
    QTest::newRow("a folder writable by all, but sticky") << "sticky-folder"
                                                          << "";
    QTest::newRow("only the owner may write") << "owner"
                                              << "";
}

// Warned, and asked again; the next choice, here a safe one, is taken as usual.
void TestBrowserSetup::programOthersCanChangeIsRefused()
{
    if (launch::currentOs() == Os::Windows) {
        QSKIP("the rights of a file are not told by its mode bits on Windows");
    }
    QFETCH(QString, layout);
    QFETCH(QString, weak);
    QTemporaryDir dir;
    const QString root = dir.path() + u'/' + layout;
    QVERIFY(QDir().mkpath(root + QStringLiteral("/bin")));
    const QString program = root + QStringLiteral("/bin/browser");
    QFile::copy(m_program, program);
    QVERIFY(QFile::setPermissions(program, ownerAll));
    QString chosen = program;
    const auto mode = [](const QString& path, mode_t bits) {
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), bits), 0);
    };
    if (layout == "group-file") {
        mode(program, 0770);
    } else if (layout == "all-file") {
        mode(program, 0702);
    } else if (layout == "all-folder") {
        mode(root + "/bin", 0777);
    } else if (layout == "group-folder") {
        mode(root + "/bin", 0770);
    } else if (layout == "sticky-folder") {
        mode(root + "/bin", 01777);
    } else if (layout == "link-in-open-folder") {
        QVERIFY(QDir().mkpath(root + "/open"));
        mode(root + "/open", 0777);
        chosen = root + "/open/browser";
        QVERIFY(QFile::link(program, chosen));
    } else if (layout == "link-to-open-folder") {
        mode(root + "/bin", 0777);
        chosen = root + "/browser";
        QVERIFY(QFile::link(program, chosen));
    } else if (layout == "all-above") {
        mode(root, 0777);
    } else if (layout == "foreign-above") {
        if (::geteuid() != 0) {
            QSKIP("only root can give a folder to another user");
        }
        // The user nobody, which owns no file of its own.
        QCOMPARE(::chown(QFile::encodeName(root).constData(), 65534, 65534), 0);
    } else if (layout == "linked-folder-in-open-folder") {
        QVERIFY(QDir().mkpath(root + "/open/real"));
        QVERIFY(QFile::rename(root + "/bin", root + "/open/real/bin"));
        mode(root + "/open", 0777);
        QVERIFY(QFile::link(root + "/open/real/bin", root + "/bin"));
    }
    weak.replace(QStringLiteral("<root>"), root);

    launch::BrowserPath = m_program;
    chooseFile(chosen);
    if (!weak.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
        m_desktop->queueFile(m_program);
    }
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::setupBrowser(*m_desktop, nullptr);
    QVERIFY(m_desktop->allAnswered());
    if (weak.isEmpty()) {
        QCOMPARE(launch::BrowserPath, chosen);
        QCOMPARE(m_desktop->fileDialogs.size(), 1);
        return;
    }
    QCOMPARE(m_desktop->fileDialogs.size(), 2);
    QCOMPARE(m_desktop->messages.size(), 3);
    const FakeDesktop::Message& warning = m_desktop->messages[1];
    QCOMPARE(warning.text, warningText(chosen, weak));
    QCOMPARE(warning.style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[2].title, QStringLiteral("Your Web Browser is Set at:"));
    QCOMPARE(launch::BrowserPath, m_program);

    // Cancelling the second dialog keeps the browser chosen before.
    m_desktop->clear();
    launch::BrowserPath = m_program;
    chooseFile(chosen);
    m_desktop->queueAnswer(platform::Answer::Ok);
    m_desktop->queueFile(QString());
    launch::setupBrowser(*m_desktop, nullptr);
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(launch::BrowserPath, m_program);
}

void TestBrowserSetup::connectFollowsTheSetup()
{
    if (launch::currentOs() == Os::Windows) {
        QSKIP("the Windows shell is not reached through the desktop seam");
    }
    const launch::SiteToConnect site{
        QStringLiteral("Alpha"), QStringLiteral("https://a.example"), {}};
    chooseFile(m_program);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::setupBrowser(*m_desktop, nullptr);
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::connectToSite(*m_desktop, nullptr, site);

    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::setupBrowser(*m_desktop, nullptr);
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::connectToSite(*m_desktop, nullptr, site);

    QCOMPARE(m_desktop->started.size(), 2);
    QCOMPARE(m_desktop->started[0].program, m_program);
    QCOMPARE(m_desktop->started[0].arguments, QStringList{site.addressText});
    QVERIFY(m_desktop->started[1].program != m_program);
    QCOMPARE(m_desktop->started[1].arguments, QStringList{site.addressText});
}

// Taken when nobody else could change it, the browser is looked at again at each Connect: a
// folder above it opened to others since then keeps it from being started.
void TestBrowserSetup::connectChecksTheBrowserAgain()
{
    if (launch::currentOs() == Os::Windows) {
        QSKIP("the rights of a file are not told by its mode bits on Windows");
    }
    QTemporaryDir dir;
    const QString above = dir.path() + QStringLiteral("/x");
    QVERIFY(QDir().mkpath(above + QStringLiteral("/bin")));
    const QString program = above + QStringLiteral("/bin/browser");
    QVERIFY(QFile::copy(m_program, program));
    QVERIFY(QFile::setPermissions(program, ownerAll));
    chooseFile(program);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::setupBrowser(*m_desktop, nullptr);
    QCOMPARE(launch::BrowserPath, program);

    const launch::SiteToConnect site{
        QStringLiteral("Alpha"), QStringLiteral("https://a.example"), {}};
    QCOMPARE(::chmod(QFile::encodeName(above).constData(), 0777), 0);
    m_desktop->clear();
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::connectToSite(*m_desktop, nullptr, site);
    QVERIFY(m_desktop->allAnswered());
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(
        m_desktop->messages[1].text,
        warningText(program, QStringLiteral("the folder %1 can be written by others").arg(above)));
    QCOMPARE(m_desktop->messages[1].style, platform::Style::Exclamation);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
    QVERIFY(m_desktop->started.isEmpty());
    QCOMPARE(launch::BrowserPath, program);

    // Closed again, the folder lets the browser start.
    QCOMPARE(::chmod(QFile::encodeName(above).constData(), 0700), 0);
    m_desktop->clear();
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::connectToSite(*m_desktop, nullptr, site);
    QCOMPARE(m_desktop->started.size(), 1);
    QCOMPARE(m_desktop->started[0].program, program);
}

void TestBrowserSetup::isBrowserProgram_data()
{
    QTest::addColumn<Os>("os");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("passes");

    // Windows: the last three characters, small letters only; the file is not looked at.
    QTest::newRow("win: browser.exe")
        << Os::Windows << u"C:\\Program Files\\b\\browser.exe"_qs << true;
    QTest::newRow("win: capital EXE") << Os::Windows << u"C:\\b\\browser.EXE"_qs << false;
    QTest::newRow("win: mixed Exe") << Os::Windows << u"C:\\b\\browser.Exe"_qs << false;
    QTest::newRow("win: exe without a dot") << Os::Windows << u"C:\\b\\browserexe"_qs << true;
    QTest::newRow("win: just exe") << Os::Windows << u"exe"_qs << true;
    QTest::newRow("win: shorter than three") << Os::Windows << u"xe"_qs << false;
    QTest::newRow("win: empty") << Os::Windows << QString() << false;
    QTest::newRow("win: other ending") << Os::Windows << u"C:\\b\\browser.bat"_qs << false;
    QTest::newRow("win: a program here without ending") << Os::Windows << m_program << false;

    // Elsewhere: a regular file this user may run, whatever its name.
    const QString link = m_dir.filePath(QStringLiteral("link to browser"));
    QFile::link(m_program, link);
    const QString exeText = makeFile(QStringLiteral("readme.exe"), ownerReadWrite);
    const QString runnableDir = m_dir.filePath(QStringLiteral("folder"));
    QDir().mkpath(runnableDir);
    QTest::newRow("other: program") << Os::Other << m_program << true;
    QTest::newRow("other: link to a program") << Os::Other << link << true;
    QTest::newRow("other: text file") << Os::Other << m_textFile << false;
    QTest::newRow("other: text file ending in exe") << Os::Other << exeText << false;
    QTest::newRow("other: folder") << Os::Other << runnableDir << false;
    QTest::newRow("other: missing file") << Os::Other << m_dir.filePath(u"gone"_qs) << false;
    QTest::newRow("other: empty") << Os::Other << QString() << false;
    if (QFileInfo(u"/bin/sh"_qs).isExecutable()) {
        QTest::newRow("other: system program") << Os::Other << u"/bin/sh"_qs << true;
    }
}

void TestBrowserSetup::isBrowserProgram()
{
    QFETCH(Os, os);
    QFETCH(QString, path);
    QFETCH(bool, passes);
    QCOMPARE(launch::isBrowserProgram(path, os), passes);
}

void TestBrowserSetup::browserFilter()
{
    QCOMPARE(launch::browserFilter(Os::Windows), QStringLiteral("Executable Files (*.EXE)|*.EXE"));
    QCOMPARE(launch::browserFilter(Os::Other), QStringLiteral("Executable Files (*)|*"));
}

QTEST_MAIN(TestBrowserSetup)
#include "tst_browsersetup.moc"
