#include "ProgramRun.h"

#include <QProcess>
#include <unistd.h>

ProgramRun ProgramRun::run(const QString& program, const QStringList& arguments, const QString& dir,
                           const QByteArray& input)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    process.setProcessEnvironment(env);
    // A session of its own has no controlling terminal, so nothing can be asked there.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start(program, arguments);
    ProgramRun result;
    if (!process.waitForStarted()) {
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    result.finished =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}
