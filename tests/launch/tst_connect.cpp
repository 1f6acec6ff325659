#include "FakeDesktop.h"
#include "Launch.h"

#include <QSysInfo>
#include <QTest>

using StoredName = std::optional<QString>;
Q_DECLARE_METATYPE(StoredName)

// Connect through the scripted desktop: what is asked, what is started with which arguments,
// and what is told when opening fails.
class TestConnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noEndsBeforeTheAddressIsLookedAt_data();
    void noEndsBeforeTheAddressIsLookedAt();
    void emptyAddressIsRefused_data();
    void emptyAddressIsRefused();
    void chosenBrowserGetsTheAddressAsItsOneArgument_data();
    void chosenBrowserGetsTheAddressAsItsOneArgument();
    void defaultHandlerGetsTheAddress_data();
    void defaultHandlerGetsTheAddress();
    void failureToStartIsReported_data();
    void failureToStartIsReported();
    void defaultHandlerFailureIsReportedWhenItEnds_data();
    void defaultHandlerFailureIsReportedWhenItEnds();
    void openAddressHandsFailuresToItsCaller();
    void addressesAreLookedAtBeforeHandOver_data();
    void addressesAreLookedAtBeforeHandOver();
    void handlerTarget_data();
    void handlerTarget();

private:
    static bool linuxDesktop() { return QSysInfo::kernelType() == QLatin1String("linux"); }
    void expectConfirmation(const QString& name);

    std::unique_ptr<FakeDesktop> m_desktop;
};

static const QString noAddress = QStringLiteral(" has no Address (URL) Specified in the Database.");

void TestConnect::init()
{
    m_desktop = std::make_unique<FakeDesktop>();
    launch::BrowserPath.clear();
}

void TestConnect::cleanup()
{
    launch::BrowserPath.clear();
    QVERIFY2(m_desktop->allAnswered(), "a prompt was left unanswered or came unexpected");
}

void TestConnect::expectConfirmation(const QString& name)
{
    QVERIFY(!m_desktop->messages.isEmpty());
    const FakeDesktop::Message& first = m_desktop->messages.first();
    QCOMPARE(first.text, QStringLiteral("Do you want Sitelode to connect you to: ") + name);
    QCOMPARE(first.style, 68);
    QCOMPARE(first.title, QStringLiteral("Connect"));
}

void TestConnect::noEndsBeforeTheAddressIsLookedAt_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("browser");
    QTest::newRow("site without an address") << QString() << QString();
    QTest::newRow("site with an address") << QStringLiteral("www.example.com") << QString();
    QTest::newRow("browser chosen")
        << QStringLiteral("www.example.com") << QStringLiteral("/opt/browser");
}

void TestConnect::noEndsBeforeTheAddressIsLookedAt()
{
    QFETCH(QString, address);
    QFETCH(QString, browser);
    launch::BrowserPath = browser;
    m_desktop->queueAnswer(platform::Answer::No);
    launch::connectToSite(*m_desktop, nullptr,
                          {QStringLiteral("Alpha"), address, QStringLiteral("Alpha")});
    expectConfirmation(QStringLiteral("Alpha"));
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->started.size(), 0);
}

void TestConnect::emptyAddressIsRefused_data()
{
    QTest::addColumn<QString>("shownName");
    QTest::addColumn<StoredName>("storedName");
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("message");

    QTest::newRow("unsaved rename: the stored name is told")
        << QStringLiteral("New name") << StoredName(u"Old name"_qs) << QString()
        << QStringLiteral("Old name") + noAddress;
    QTest::newRow("also with a browser chosen")
        << QStringLiteral("Alpha") << StoredName(u"Alpha"_qs) << QStringLiteral("/opt/browser")
        << QStringLiteral("Alpha") + noAddress;
    QTest::newRow("null stored name adds nothing")
        << QString() << StoredName(QString()) << QString() << noAddress;
    QTest::newRow("empty table: no current record")
        << QString() << StoredName() << QString()
        << QStringLiteral("There is no current site to connect to.");
}

void TestConnect::emptyAddressIsRefused()
{
    QFETCH(QString, shownName);
    QFETCH(StoredName, storedName);
    QFETCH(QString, browser);
    QFETCH(QString, message);
    launch::BrowserPath = browser;
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::connectToSite(*m_desktop, nullptr, {shownName, QString(), storedName});
    expectConfirmation(shownName);
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text, message);
    QCOMPARE(m_desktop->messages[1].style, 48);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("No URL"));
    QCOMPARE(m_desktop->started.size(), 0);
    QCOMPARE(launch::BrowserPath, browser);
}

void TestConnect::chosenBrowserGetsTheAddressAsItsOneArgument_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("address");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/browser")
                           << QStringLiteral("www.example.com");
    QTest::newRow("blanks in path and address")
        << QStringLiteral("/opt/My Browser/browse r") << QStringLiteral("www.example.com/a b");
    QTest::newRow("address of blanks")
        << QStringLiteral("/usr/bin/browser") << QStringLiteral("   ");
    QTest::newRow("quotes and shell signs") << QStringLiteral("/opt/it's \"here\"; $(x)/browser")
                                            << QStringLiteral("a \"b\" 'c'; $(touch x) `y` | z");
}

void TestConnect::chosenBrowserGetsTheAddressAsItsOneArgument()
{
    QFETCH(QString, browser);
    QFETCH(QString, address);
    launch::BrowserPath = browser;
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::connectToSite(*m_desktop, nullptr, {QStringLiteral("Alpha"), address, {}});
    expectConfirmation(QStringLiteral("Alpha"));
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->started.size(), 1);
    QCOMPARE(m_desktop->started[0].program, browser);
    QCOMPARE(m_desktop->started[0].arguments, QStringList{address});
    // A browser is not watched: it may run for the rest of the day.
    QVERIFY(!m_desktop->started[0].onExit);
}

void TestConnect::defaultHandlerGetsTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("argument");
    QTest::newRow("no scheme") << QStringLiteral("www.example.com")
                               << QStringLiteral("http://www.example.com");
    QTest::newRow("with scheme") << QStringLiteral("https://example.com/a b;$(x)")
                                 << QStringLiteral("https://example.com/a b;$(x)");
    QTest::newRow("address of blanks") << QStringLiteral("   ") << QStringLiteral("   ");
}

void TestConnect::defaultHandlerGetsTheAddress()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    QFETCH(QString, address);
    QFETCH(QString, argument);
    m_desktop->queueAnswer(platform::Answer::Yes);
    launch::connectToSite(*m_desktop, nullptr, {QStringLiteral("Alpha"), address, {}});
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->started.size(), 1);
    QCOMPARE(m_desktop->started[0].program, QStringLiteral("xdg-open"));
    QCOMPARE(m_desktop->started[0].arguments, QStringList{argument});
    QVERIFY(m_desktop->started[0].onExit);
}

void TestConnect::failureToStartIsReported_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("starts"); // how many programs are tried
    QTest::addColumn<QString>("message");

    QTest::newRow("chosen browser cannot start")
        << QStringLiteral("/gone/browser") << QStringLiteral("www.example.com") << 1
        << QStringLiteral("The address \"www.example.com\" could not be opened.\n\nThe browser "
                          "\"/gone/browser\" could not be started: the file has gone or is not "
                          "a program.");
    QTest::newRow("address that a browser would take as an option")
        << QStringLiteral("/usr/bin/browser") << QStringLiteral("--renderer-cmd-prefix=touch x")
        << 0
        << QStringLiteral("The address \"--renderer-cmd-prefix=touch x\" could not be opened."
                          "\n\nAn address that begins with \"-\" would reach the browser as an "
                          "option, so it was not handed over.");
    if (linuxDesktop()) {
        QTest::newRow("opener not installed")
            << QString() << QStringLiteral("www.example.com") << 1
            << QStringLiteral("The address \"www.example.com\" could not be opened.\n\nThe "
                              "desktop's opener \"xdg-open\" could not be started. It comes with "
                              "the package xdg-utils, which may not be installed.");
    }
}

void TestConnect::failureToStartIsReported()
{
    QFETCH(QString, browser);
    QFETCH(QString, address);
    QFETCH(int, starts);
    QFETCH(QString, message);
    launch::BrowserPath = browser;
    if (starts > 0) {
        m_desktop->queueStart(false);
    }
    m_desktop->queueAnswer(platform::Answer::Yes);
    m_desktop->queueAnswer(platform::Answer::Ok);
    launch::connectToSite(*m_desktop, nullptr, {QStringLiteral("Alpha"), address, {}});
    QCOMPARE(m_desktop->started.size(), starts);
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text, message);
    QCOMPARE(m_desktop->messages[1].style, 48);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
    // The choice stands: the user may have only to mount a drive again.
    QCOMPARE(launch::BrowserPath, browser);
}

void TestConnect::defaultHandlerFailureIsReportedWhenItEnds_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("crashed");
    QTest::addColumn<QString>("reason"); // empty: no report
    QTest::newRow("success") << 0 << false << QString();
    QTest::newRow("status 1") << 1 << false
                              << QStringLiteral("The desktop's opener did not accept the address. "
                                                "(\"xdg-open\" ended with status 1.)");
    QTest::newRow("status 2") << 2 << false
                              << QStringLiteral("There is no such file. (\"xdg-open\" ended with "
                                                "status 2.)");
    QTest::newRow("status 3") << 3 << false
                              << QStringLiteral("No program to open it was found. (\"xdg-open\" "
                                                "ended with status 3.)");
    QTest::newRow("status 4") << 4 << false
                              << QStringLiteral("The program that should open it failed. "
                                                "(\"xdg-open\" ended with status 4.)");
    QTest::newRow("other status") << 9 << false
                                  << QStringLiteral("(\"xdg-open\" ended with status 9.)");
    QTest::newRow("crashed") << 0 << true
                             << QStringLiteral("The desktop's opener \"xdg-open\" ended "
                                               "abnormally.");
}

void TestConnect::defaultHandlerFailureIsReportedWhenItEnds()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    QFETCH(int, exitCode);
    QFETCH(bool, crashed);
    QFETCH(QString, reason);
    m_desktop->queueAnswer(platform::Answer::Yes);
    auto window = std::make_unique<QWidget>();
    launch::connectToSite(*m_desktop, window.get(),
                          {QStringLiteral("Alpha"), QStringLiteral("www.example.com"), {}});
    // Nothing is told while the opener runs: Connect has ended.
    QCOMPARE(m_desktop->messages.size(), 1);
    QCOMPARE(m_desktop->started.size(), 1);
    // The window may be gone by the time the opener ends.
    window.reset();
    if (!reason.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    m_desktop->started[0].onExit(exitCode, crashed);
    if (reason.isEmpty()) {
        QCOMPARE(m_desktop->messages.size(), 1);
        return;
    }
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text,
             QStringLiteral("The address \"www.example.com\" could not be opened.\n\n") + reason);
    QCOMPARE(m_desktop->messages[1].style, 48);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
}

// Another edition tells failures in words of its own; it gets the address and the reason,
// at once or when the opener ends, and no message box of ours.
void TestConnect::openAddressHandsFailuresToItsCaller()
{
    QList<launch::OpenFailure> failures;
    const auto collect = [&failures](const launch::OpenFailure& f) { failures.append(f); };

    launch::BrowserPath = QStringLiteral("/gone/browser");
    m_desktop->queueStart(false);
    QVERIFY(!launch::openAddress(*m_desktop, nullptr, QStringLiteral("a b"), collect));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures[0].address, QStringLiteral("a b"));
    QVERIFY(failures[0].reason.contains(QStringLiteral("/gone/browser")));

    if (linuxDesktop()) {
        launch::BrowserPath.clear();
        QVERIFY(launch::openAddress(*m_desktop, nullptr, QStringLiteral("a b"), collect));
        QCOMPARE(failures.size(), 1);
        m_desktop->started.last().onExit(3, false);
        QCOMPARE(failures.size(), 2);
        QCOMPARE(failures[1].address, QStringLiteral("a b"));
        QCOMPARE(failures[1].reason, launch::shellOpenFailure(3, false));
    }
    QVERIFY(m_desktop->messages.isEmpty());
}

void TestConnect::addressesAreLookedAtBeforeHandOver_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("browser");  // empty: the default handler
    QTest::addColumn<int>("secondAnswer"); // 0: no second question is asked
    QTest::addColumn<QString>("handed");   // what the program started gets; empty: nothing
    QTest::addColumn<QString>("refusal");  // the reason told; empty: nothing is told

    const QString browser = QStringLiteral("/usr/bin/browser");
    const QString controls = QStringLiteral("It holds a line break, a tab or another control "
                                            "character, which no address has, so it was not "
                                            "handed over.");
    const int yes = platform::Answer::Yes;
    const int no = platform::Answer::No;
    const QString none;
    // Web and mail addresses go as they are; a bare host gets http:// from the default handler.
    QTest::newRow("https") << "https://example.com/a?b=c" << none << 0
                           << "https://example.com/a?b=c" << none;
    QTest::newRow("capital HTTP") << "HTTP://EXAMPLE.COM" << none << 0 << "HTTP://EXAMPLE.COM"
                                  << none;
    QTest::newRow("ftp") << "ftp://ftp.example.com/f" << none << 0 << "ftp://ftp.example.com/f"
                         << none;
    QTest::newRow("mailto") << "mailto:me@example.com" << none << 0 << "mailto:me@example.com"
                            << none;
    QTest::newRow("bare host") << "www.example.com" << none << 0 << "http://www.example.com"
                               << none;
    QTest::newRow("host and port")
        << "localhost:8080" << none << 0 << "http://localhost:8080" << none;
    QTest::newRow("bare host to a browser")
        << "www.example.com" << browser << 0 << "www.example.com" << none;
    // Anything else is shown whole once more; only Yes opens it.
    QTest::newRow("file address, No") << "file:///etc/passwd" << none << no << none << none;
    QTest::newRow("file address, Yes")
        << "file:///etc/passwd" << none << yes << "file:///etc/passwd" << none;
    QTest::newRow("local program") << "/usr/bin/xterm" << none << no << none << none;
    QTest::newRow("local program to a browser")
        << "/usr/bin/xterm" << browser << no << none << none;
    QTest::newRow("script") << "javascript:alert(document.cookie)" << none << no << none << none;
    QTest::newRow("script to a browser, Yes")
        << "javascript:alert(1)" << browser << yes << "javascript:alert(1)" << none;
    QTest::newRow("share") << "smb://server/share/run.exe" << none << no << none << none;
    QTest::newRow("drive letter") << "C:\\Windows\\System32\\calc.exe" << none << no << none
                                  << none;
    QTest::newRow("port-like scheme to a browser")
        << "javascript:80/" << browser << no << none << none;
    // Control characters are refused before anything is asked.
    QTest::newRow("line break") << "https://example.com/\n--new-window" << none << 0 << none
                                << controls;
    QTest::newRow("line break to a browser")
        << "https://example.com/\r\nfile:///etc/passwd" << browser << 0 << none << controls;
    QTest::newRow("tab") << "https://exa\tmple.com" << none << 0 << none << controls;
    QTest::newRow("NUL") << QString("https://example.com/") + QChar(0) + "x" << none << 0 << none
                         << controls;
    QTest::newRow("escape") << "https://example.com/\x1b[2J" << none << 0 << none << controls;
    QTest::newRow("right-to-left override")
        << QString::fromUtf8("https://example.com/\u202Egpj.exe") << none << 0 << none << controls;
}

// What the user is asked and told, and what the stand-in opener or browser got.
void TestConnect::addressesAreLookedAtBeforeHandOver()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    QFETCH(QString, address);
    QFETCH(QString, browser);
    QFETCH(int, secondAnswer);
    QFETCH(QString, handed);
    QFETCH(QString, refusal);
    launch::BrowserPath = browser;
    m_desktop->queueAnswer(platform::Answer::Yes);
    if (secondAnswer) {
        m_desktop->queueAnswer(secondAnswer);
    }
    if (!refusal.isEmpty()) {
        m_desktop->queueAnswer(platform::Answer::Ok);
    }
    launch::connectToSite(*m_desktop, nullptr, {QStringLiteral("Alpha"), address, {}});
    QVERIFY(m_desktop->allAnswered());
    int shown = 1;
    if (secondAnswer) {
        const FakeDesktop::Message& second = m_desktop->messages.value(shown++);
        QCOMPARE(second.text, QStringLiteral("The address \"%1\" is not a web or mail address: "
                                             "it may open a file or start a program on this "
                                             "computer.\n\nOpen it all the same?")
                                  .arg(address));
        QCOMPARE(second.style, 4 + 48 + 256);
        QCOMPARE(second.title, QStringLiteral("Connect"));
    }
    if (!refusal.isEmpty()) {
        const FakeDesktop::Message& told = m_desktop->messages.value(shown++);
        QCOMPARE(told.text, QStringLiteral("The address \"%1\" could not be opened.\n\n%2")
                                .arg(launch::visibleAddress(address), refusal));
        QVERIFY(!told.text.contains(u'\n' + QStringLiteral("--new-window")));
        QCOMPARE(told.style, 48);
        QCOMPARE(told.title, QStringLiteral("Connect"));
    }
    QCOMPARE(m_desktop->messages.size(), shown);
    if (handed.isEmpty()) {
        QVERIFY(m_desktop->started.isEmpty());
    } else {
        QCOMPARE(m_desktop->started.size(), 1);
        QCOMPARE(m_desktop->started[0].program, browser.isEmpty() ? u"xdg-open"_qs : browser);
        QCOMPARE(m_desktop->started[0].arguments, QStringList{handed});
    }
}

void TestConnect::handlerTarget_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");
    const QString http = QStringLiteral("http://");
    const QString existing = QCoreApplication::applicationFilePath();
    QTest::newRow("host name") << u"www.example.com"_qs << http + u"www.example.com"_qs;
    QTest::newRow("host with path and blanks")
        << u"example.com/a b"_qs << http + u"example.com/a b"_qs;
    QTest::newRow("host and port") << u"localhost:8080"_qs << http + u"localhost:8080"_qs;
    QTest::newRow("host, port and path")
        << u"example.com:8080/x"_qs << http + u"example.com:8080/x"_qs;
    QTest::newRow("leading dash") << u"--help"_qs << http + u"--help"_qs;
    QTest::newRow("https") << u"https://example.com"_qs << u"https://example.com"_qs;
    QTest::newRow("capital scheme") << u"HTTP://example.com"_qs << u"HTTP://example.com"_qs;
    QTest::newRow("mailto") << u"mailto:someone@example.com"_qs << u"mailto:someone@example.com"_qs;
    QTest::newRow("scheme with plus") << u"svn+ssh://host/repo"_qs << u"svn+ssh://host/repo"_qs;
    QTest::newRow("file url") << u"file:///tmp/page.html"_qs << u"file:///tmp/page.html"_qs;
    QTest::newRow("existing file") << existing << existing;
    QTest::newRow("missing absolute path") << u"/no/such/page.html"_qs << u"/no/such/page.html"_qs;
    QTest::newRow("missing relative path")
        << u"no-such-dir/page.html"_qs << http + u"no-such-dir/page.html"_qs;
    QTest::newRow("blanks") << u"   "_qs << u"   "_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestConnect::handlerTarget()
{
    QFETCH(QString, address);
    QFETCH(QString, target);
    QCOMPARE(launch::handlerTarget(address), target);
}

QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
