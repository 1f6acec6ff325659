#include "Launch.h"
#include "Opener.h"

namespace launch {

Os currentOs()
{
    return Os::Other;
}

bool ShellOpen(platform::Desktop& desktop, const QString& address, QString* error,
               platform::ExitHandler onExit)
{
    const detail::Opener opener = detail::desktopOpener();
    // The opener may run as long as the browser it starts, so it is watched, never waited for.
    QString startError;
    if (desktop.startProgram(opener.program, {handlerTarget(address)}, &startError,
                             std::move(onExit))) {
        return true;
    }
    if (error) {
        *error =
            QStringLiteral("The desktop's opener \"%1\" could not be started.").arg(opener.program);
        if (!opener.package.isEmpty()) {
            *error += QStringLiteral(" It comes with the package %1, which may not be installed.")
                          .arg(opener.package);
        }
    }
    return false;
}

QString shellOpenFailure(int exitCode, bool crashed)
{
    const QString program = detail::desktopOpener().program;
    if (crashed) {
        return QStringLiteral("The desktop's opener \"%1\" ended abnormally.").arg(program);
    }
    if (exitCode == 0) {
        return QString();
    }
    const QString status =
        QStringLiteral("(\"%1\" ended with status %2.)").arg(program).arg(exitCode);
    const QString meaning = detail::openerExitMeaning(exitCode);
    return meaning.isEmpty() ? status : meaning + u' ' + status;
}

} // namespace launch
