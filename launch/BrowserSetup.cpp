#include "Launch.h"

#include "SharedState.h"

#include <QFileInfo>

namespace launch {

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
    const QString chosen = desktop.showOpen(parent, settings);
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
