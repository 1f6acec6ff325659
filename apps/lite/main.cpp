#include "CommandLine.h"
#include "FileCommands.h"
#include "LiteWindow.h"
#include "ProgramStyle.h"
#include "QtDesktop.h"
#include "Resources.h"
#include "StartupWindow.h"
#include "WindowSetup.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    platform::CommandLine commandLine(
        QStringLiteral("drovemark-lite"),
        QStringLiteral("Keeps a directory of Internet sites in a small strip window, and opens a "
                       "site in a web browser.\n"
                       "It opens the sites of www.mdb in the folder it is started in; the "
                       "installed command starts it in the data folder in the home folder, which "
                       "it sets up on first use."));
    std::vector<exchange::FileCommand> fileCommands = exchange::bookmarkCommands();
    fileCommands.push_back(exchange::mergeSitesCommand());
    exchange::addFileOptions(commandLine, fileCommands);
    if (const auto status = exchange::readCommandLine(commandLine, fileCommands, argc, argv)) {
        return *status;
    }

    initResources();
    QApplication app(argc, argv);
    // The menu bar's extension icon is drawn, not read from a picture file at every start.
    ProgramStyle::useForApplication();
    windowsetup::identifyProgram(QStringLiteral("Lite"), QStringLiteral("org.drovemark.Lite"),
                                 true);
    // The start-up window first, before the main window is built: what the user sees at once.
    auto splash = std::make_unique<StartupWindow>();
    splash->show();
    platform::QtDesktop desktop(QStringLiteral("Lite"));
    LiteWindow main(desktop);
    if (!main.startUp(std::move(splash))) {
        return 1;
    }
    main.show();
    return app.exec();
}
