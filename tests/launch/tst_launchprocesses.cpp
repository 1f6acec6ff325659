#include "Launch.h"
#include "QtDesktop.h"

#include <QDir>
#include <QFile>
#include <QQueue>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

// The real desktop with its prompts scripted: programs are really started, message boxes are
// recorded and answered without opening.
class ScriptedQtDesktop : public platform::QtDesktop
{
public:
    ScriptedQtDesktop() : QtDesktop(QStringLiteral("Drovemark")) {}

    int messageBox(QWidget*, const QString& text, platform::Styles style, const QString& title,
                   platform::Dismiss) override
    {
        messages.append({text, style, title});
        if (answers.isEmpty()) {
            unexpected.append(text);
            return platform::Answer::Cancel;
        }
        return answers.dequeue();
    }

    struct Message
    {
        QString text;
        platform::Styles style;
        QString title;
    };
    QList<Message> messages;
    QQueue<int> answers;
    QStringList unexpected;
};

// Connect with real processes: stand-ins for the browser and the desktop's opener write down
// the arguments they were given, so blanks, quotes and shell signs are seen to arrive as one
// argument and run nothing.
class TestLaunchProcesses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chosenBrowserGetsOneArgument();
    void browserThatCannotStartIsReported_data();
    void browserThatCannotStartIsReported();
    void openerGetsOneArgument_data();
    void openerGetsOneArgument();
    void openerFailureIsReportedWhenItEnds();
    void missingOpenerNamesItsPackage();

private:
    // A shell script that writes the count and each of its arguments to "<itself>.args".
    QString makeRecorder(const QString& folder, const QString& name, int exitCode = 0);
    static QString recorded(const QString& script);
    static bool linuxDesktop() { return QSysInfo::kernelType() == QLatin1String("linux"); }
    // Answers Yes to the confirmation, and OK to a report when one is expected.
    void connectTo(const QString& address, bool reported = false);
    void usePath(const QString& folder);
    // No file that a shell sign in an address or path would have made.
    void verifyNothingRan();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedQtDesktop> m_desktop;
    QString m_oldDir;
    QByteArray m_oldPath;
};

static const QString hostile =
    QStringLiteral("www.example.com/a b \"c\" 'd'; $(touch x) `touch y`");

void TestLaunchProcesses::initTestCase()
{
    if (launch::currentOs() == launch::Os::Windows) {
        QSKIP("the stand-ins are shell scripts");
    }
    m_oldDir = QDir::currentPath();
    m_oldPath = qgetenv("PATH");
}

void TestLaunchProcesses::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Anything a shell ran from an address would land in the current folder.
    QDir::setCurrent(m_dir->path());
    m_desktop = std::make_unique<ScriptedQtDesktop>();
    launch::BrowserPath.clear();
}

void TestLaunchProcesses::cleanup()
{
    // Everything is put back before the checks, so that a failure here is this test's alone.
    const QString unexpected = m_desktop->unexpected.join(u'\n');
    const bool unanswered = !m_desktop->answers.isEmpty();
    launch::BrowserPath.clear();
    qputenv("PATH", m_oldPath);
    QDir::setCurrent(m_oldDir);
    m_desktop.reset();
    m_dir.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
    QVERIFY(!unanswered);
}

QString TestLaunchProcesses::makeRecorder(const QString& folder, const QString& name, int exitCode)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qFatal("cannot write %s", qPrintable(path));
    }
    // Written aside and moved into place, so that a reader never sees half of it.
    file.write(QStringLiteral("#!/bin/sh\n"
                              "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '<%s>\\n' "
                              "\"$a\"; done; } > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n"
                              "exit %1\n")
                   .arg(exitCode)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString TestLaunchProcesses::recorded(const QString& script)
{
    QFile file(script + QStringLiteral(".args"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

void TestLaunchProcesses::connectTo(const QString& address, bool reported)
{
    m_desktop->answers.enqueue(platform::Answer::Yes);
    if (reported) {
        m_desktop->answers.enqueue(platform::Answer::Ok);
    }
    launch::connectToSite(*m_desktop, nullptr, {QStringLiteral("Alpha"), address, {}});
}

void TestLaunchProcesses::usePath(const QString& folder)
{
    qputenv("PATH", folder.toLocal8Bit() + ':' + m_oldPath);
}

void TestLaunchProcesses::verifyNothingRan()
{
    for (const QString& made : {u"x"_qs, u"y"_qs, u"z"_qs}) {
        QVERIFY2(!QFile::exists(m_dir->filePath(made)), qPrintable(made));
    }
}

void TestLaunchProcesses::chosenBrowserGetsOneArgument()
{
    // Blanks, a quote, ";" and "$(...)" in the folder and the name of the browser too.
    const QString folder = m_dir->filePath(QStringLiteral("it's a \"browser\"; $(touch z)"));
    launch::BrowserPath = makeRecorder(folder, QStringLiteral("my browser"));
    connectTo(hostile);
    QTRY_VERIFY(!recorded(launch::BrowserPath).isEmpty());
    QCOMPARE(recorded(launch::BrowserPath), QStringLiteral("1\n<%1>\n").arg(hostile));
    QCOMPARE(m_desktop->messages.size(), 1);
    verifyNothingRan();
}

void TestLaunchProcesses::browserThatCannotStartIsReported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file has gone") << QStringLiteral("gone/browser") << false;
    QTest::newRow("not a program") << QStringLiteral("notes.txt") << true;
}

void TestLaunchProcesses::browserThatCannotStartIsReported()
{
    QFETCH(QString, file);
    QFETCH(bool, exists);
    launch::BrowserPath = m_dir->filePath(file);
    if (exists) {
        QFile text(launch::BrowserPath);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a program\n");
    }
    connectTo(QStringLiteral("www.example.com"), true);
    QCOMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text,
             launch::failureText({QStringLiteral("www.example.com"),
                                  QStringLiteral("The browser \"%1\" could not be started: the "
                                                 "file has gone or is not a program.")
                                      .arg(launch::BrowserPath)}));
    QCOMPARE(m_desktop->messages[1].style, 48);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
    QCOMPARE(launch::BrowserPath, m_dir->filePath(file));
}

void TestLaunchProcesses::openerGetsOneArgument_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("argument");
    QTest::newRow("no scheme") << hostile << QStringLiteral("http://") + hostile;
    QTest::newRow("with scheme") << QStringLiteral("https://example.com/?q=a b;$(touch x)")
                                 << QStringLiteral("https://example.com/?q=a b;$(touch x)");
}

void TestLaunchProcesses::openerGetsOneArgument()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    const QString opener = makeRecorder(bin, QStringLiteral("xdg-open"));
    usePath(bin);
    QFETCH(QString, address);
    QFETCH(QString, argument);
    connectTo(address);
    QTRY_VERIFY(!recorded(opener).isEmpty());
    QCOMPARE(recorded(opener), QStringLiteral("1\n<%1>\n").arg(argument));
    QCOMPARE(m_desktop->messages.size(), 1);
    verifyNothingRan();
}

void TestLaunchProcesses::openerFailureIsReportedWhenItEnds()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    const QString opener = makeRecorder(bin, QStringLiteral("xdg-open"), 3);
    usePath(bin);
    connectTo(QStringLiteral("www.example.com"), true);
    QTRY_COMPARE(m_desktop->messages.size(), 2);
    QCOMPARE(m_desktop->messages[1].text,
             QStringLiteral("The address \"www.example.com\" could not be opened.\n\nNo program "
                            "to open it was found. (\"xdg-open\" ended with status 3.)"));
    QCOMPARE(m_desktop->messages[1].style, 48);
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
}

void TestLaunchProcesses::missingOpenerNamesItsPackage()
{
    if (!linuxDesktop()) {
        QSKIP("the desktop's opener is xdg-open on Linux only");
    }
    // Only an empty folder to look in: no opener anywhere.
    const QString empty = m_dir->filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    qputenv("PATH", empty.toLocal8Bit());
    connectTo(QStringLiteral("www.example.com"), true);
    QCOMPARE(m_desktop->messages.size(), 2);
    QVERIFY2(m_desktop->messages[1].text.contains(QStringLiteral("xdg-utils")),
             qPrintable(m_desktop->messages[1].text));
    QCOMPARE(m_desktop->messages[1].title, QStringLiteral("Connect"));
}

QTEST_MAIN(TestLaunchProcesses)
#include "tst_launchprocesses.moc"
