#include "CommandLine.h"
#include "FileCommands.h"
#include "Fonts.h"
#include "LiteWindow.h"
#include "QtDesktop.h"
#include "Resources.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    platform::CommandLine commandLine(
        QStringLiteral("drovemark-lite"),
        QStringLiteral("Keeps a directory of Internet sites in a small strip window, and opens a "
                       "site in a web browser.\n"
                       "It opens the sites of www.mdb in the folder it is started in; the "
                       "installed command starts it in the data folder in the home folder, which "
                       "it sets up on first use."));
    const std::vector<exchange::FileCommand> fileCommands = exchange::bookmarkCommands();
    exchange::addFileOptions(commandLine, fileCommands);
    if (const auto status = commandLine.parse(argc, argv)) {
        return *status;
    }
    // The file commands run without a window, so they need no display.
    if (const auto status = exchange::runFileCommand(commandLine, fileCommands, stderr)) {
        return *status;
    }

    initResources();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lite"));
    QApplication::setApplicationVersion(platform::CommandLine::version());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.drovemark.Lite"));
    registerFontSubstitutions();
    QApplication::setWindowIcon(programIcon(true));
    platform::QtDesktop desktop(QStringLiteral("Lite"));
    LiteWindow main(desktop);
    if (!main.startUp()) {
        return 1;
    }
    main.show();
    return app.exec();
}
