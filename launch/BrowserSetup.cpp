#include "Launch.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace launch {

QString BrowserPath;

bool isBrowserProgram(const QString& path, Os os)
{
    if (os == Os::Windows) {
        // Letter case counts: "EXE" and "Exe" are refused, although the filter shows them.
        return path.right(3) == QStringLiteral("exe");
    }
    if (path.isEmpty()) {
        return false;
    }
    // Follows links, as starting the program does; isExecutable asks for this user's right.
    const QFileInfo file(path);
    return file.isFile() && file.isExecutable();
}

QString changeableByOthers(const QString& path)
{
#ifdef Q_OS_UNIX
    // Follows links, as starting the program does.
    auto weakness = [](const QString& p, bool folder) -> QString {
        struct stat st;
        const QString what =
            folder ? QStringLiteral("the folder %1").arg(p) : QStringLiteral("the file %1").arg(p);
        if (::stat(QFile::encodeName(p).constData(), &st) != 0) {
            return QString();
        }
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
            return what + QStringLiteral(" belongs to another user");
        }
        if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(folder && (st.st_mode & S_ISVTX))) {
            return what + QStringLiteral(" can be written by others");
        }
        return QString();
    };
    const QFileInfo chosen(path);
    QString weak = weakness(chosen.absolutePath(), true);
    const QString real = chosen.canonicalFilePath();
    if (weak.isEmpty() && !real.isEmpty()) {
        weak = weakness(real, false);
        if (weak.isEmpty()) {
            weak = weakness(QFileInfo(real).absolutePath(), true);
        }
    }
    return weak;
#else
    Q_UNUSED(path)
    return QString();
#endif
}

QString browserFilter(Os os)
{
    return os == Os::Windows ? QStringLiteral("Executable Files (*.EXE)|*.EXE")
                             : QStringLiteral("Executable Files (*)|*");
}

void setupBrowser(platform::Desktop& desktop, QWidget* parent)
{
    const int answer = desktop.messageBox(
        parent,
        QStringLiteral("Tanselby's Sitelode automatically uses your default browser. Do you want "
                       "to use your default browser?"),
        platform::Style::YesNo, QStringLiteral("Default Browser?"), platform::Dismiss::EndsCommand);
    // Escape or the close box: the browser stays as it was.
    if (answer == platform::Answer::Cancel) {
        return;
    }
    if (answer == platform::Answer::Yes) {
        BrowserPath.clear();
        return;
    }
    platform::FileDialogSettings settings;
    settings.filter = browserFilter(currentOs());
    settings.title = QStringLiteral("Select Your Browser's Executable File");
    settings.filterIndex = 1;
    settings.fileName = QString();
    QString chosen = desktop.showOpen(parent, settings);
    // A program that others can change would run what they put there each time the user
    // connects: the user is told and asked for another one.
    QString weak;
    while (!chosen.isEmpty() && isBrowserProgram(chosen, currentOs()) &&
           !(weak = changeableByOthers(chosen)).isEmpty()) {
        desktop.messageBox(parent,
                           QStringLiteral("Other users of this computer can change \"%1\": %2. "
                                          "Whoever changes it would run a program of theirs each "
                                          "time you connect.\n\nChoose a browser that only you "
                                          "and the system can change.")
                               .arg(chosen, weak),
                           platform::Style::Exclamation);
        chosen = desktop.showOpen(parent, settings);
    }
    // Cancelling keeps the browser chosen before, or the default handler.
    if (chosen.isEmpty()) {
        return;
    }
    if (!isBrowserProgram(chosen, currentOs())) {
        BrowserPath.clear();
        desktop.messageBox(parent, QStringLiteral("This is the wrong file type!"));
        return;
    }
    BrowserPath = chosen;
    desktop.messageBox(parent, BrowserPath, platform::Style::Information,
                       QStringLiteral("Your Web Browser is Set at:"));
}

} // namespace launch
