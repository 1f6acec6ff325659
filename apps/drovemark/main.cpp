#include "CommandLine.h"
#include "CoreDumps.h"
#include "FileCommands.h"
#include "LoginCommandLine.h"
#include "MainWindow.h"
#include "PasswordsTab.h"
#include "ProgramStyle.h"
#include "QtDesktop.h"
#include "QtMasterPasswordPrompt.h"
#include "Resources.h"
#include "StartupWindow.h"
#include "WindowSetup.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Before any password can be in memory.
    if (!passwords::forbidCoreDumps()) {
        std::fputs("drovemark: core dumps could not be turned off\n", stderr);
    }
    platform::CommandLine commandLine(
        QStringLiteral("drovemark"),
        QStringLiteral("Keeps a directory of Internet sites and their log-ins, and opens a site "
                       "in a web browser.\n"
                       "It opens the sites of www.mdb and the log-ins of pass.mdb in the folder "
                       "it is started in; the installed command starts it in the data folder in "
                       "the home folder, which it sets up on first use."));
    std::vector<exchange::FileCommand> fileCommands = exchange::bookmarkCommands();
    fileCommands.push_back(exchange::mergeSitesCommand());
    for (exchange::FileCommand& command : passwords::loginCommands(commandLine)) {
        fileCommands.push_back(std::move(command));
    }
    exchange::addFileOptions(commandLine, fileCommands);
    for (const QCommandLineOption& flag : passwords::loginFlags()) {
        commandLine.addOption(flag);
    }
    if (const auto status = exchange::readCommandLine(commandLine, fileCommands, argc, argv)) {
        return *status;
    }

    initResources();
    QApplication app(argc, argv);
    // The menu bar's extension icon is drawn, not read from a picture file at every start.
    ProgramStyle::useForApplication();
    windowsetup::identifyProgram(QStringLiteral("Drovemark"),
                                 QStringLiteral("org.drovemark.Drovemark"), false);
    // The start-up window first, before the main window is built: what the user sees at once.
    auto splash = std::make_unique<StartupWindow>();
    splash->show();
    platform::QtDesktop desktop(QStringLiteral("Drovemark"));
    // The password list asks the main window about Always on Top only once it exists.
    MainWindow* host = nullptr;
    // The master password window comes first; the main window is built while the user types.
    MainWindow main(desktop,
                    std::make_unique<PasswordsTab>(
                        desktop, std::make_unique<passwords::QtMasterPasswordPrompt>(),
                        [&host] { return host && host->alwaysOnTop(); }),
                    MainWindow::Build::WhileAsking);
    host = &main;
    main.setWindowIcon(programIcon(false));
    if (!main.startUp(std::move(splash))) {
        return 1;
    }
    main.show();
    return app.exec();
}
