#include "SyncedFolders.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool portFree(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return free;
}

} // namespace

SyncedFolders::SyncedFolders() = default;

SyncedFolders::~SyncedFolders()
{
    if (m_started) {
        script(QStringLiteral("stop"), 30000);
    }
}

QString SyncedFolders::missingTool()
{
    for (const char* tool : {"syncthing", "curl", "python3"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
        }
    }
    return {};
}

int SyncedFolders::freePorts()
{
    bool set = false;
    const int port = qEnvironmentVariableIntValue("SYNC_TEST_PORT", &set);
    if (set) {
        return port;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int first = 22400 + 4 * int(QRandomGenerator::global()->bounded(2000));
        if (portFree(first) && portFree(first + 1) && portFree(first + 2) && portFree(first + 3)) {
            return first;
        }
    }
    return 22400;
}

bool SyncedFolders::start()
{
    m_started = true;
    m_port = freePorts();
    return script(QStringLiteral("start"), 60000);
}

bool SyncedFolders::ignore(const QStringList& patterns)
{
    return script(QStringLiteral("ignore"), 30000, patterns);
}

bool SyncedFolders::clear()
{
    for (const QString& folder : {a(), b()}) {
        QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
        for (const QString& file : files) {
            if (!file.startsWith(QStringLiteral(".st"))) {
                dir.remove(file);
            }
        }
    }
    return waitUntilSame();
}

QString SyncedFolders::a() const
{
    return m_dir.filePath(QStringLiteral("a/data"));
}

QString SyncedFolders::b() const
{
    return m_dir.filePath(QStringLiteral("b/data"));
}

bool SyncedFolders::waitUntilSame()
{
    return script(QStringLiteral("wait"), 90000);
}

bool SyncedFolders::cut()
{
    return script(QStringLiteral("cut"), 30000);
}

bool SyncedFolders::join()
{
    return script(QStringLiteral("join"), 30000);
}

QStringList SyncedFolders::conflictCopies(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.sync-conflict-*")}, QDir::Files, QDir::Name);
}

bool SyncedFolders::script(const QString& command, int timeoutMs, const QStringList& more)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SYNC_TEST_PORT"), QString::number(m_port));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SYNC_SCRIPT), QStringList{command, m_dir.path()} + more);
    const bool ok = process.waitForFinished(timeoutMs) &&
                    process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok) {
        m_error = QStringLiteral("two-devices.sh %1: %2")
                      .arg(command, QString::fromLocal8Bit(process.readAll()).trimmed());
    }
    return ok;
}
