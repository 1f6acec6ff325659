#include "FileCommands.h"

#include "BookmarkCommandLine.h"
#include "CommandLine.h"

#include <QCoreApplication>
#include <algorithm>

namespace exchange {

std::vector<FileCommand> bookmarkCommands()
{
    return {
        {QStringLiteral("import-bookmarks"),
         QStringLiteral("Add the bookmarks of a browser's bookmark file to www.mdb of the "
                        "current folder, print what was done and exit."),
         [](const QString& file) { return importBookmarksCommand(file, stdout, stderr); }},
        {QStringLiteral("export-bookmarks"),
         QStringLiteral("Write the sites of www.mdb of the current folder to a bookmark file "
                        "and exit."),
         [](const QString& file) { return exportBookmarksCommand(file, stdout, stderr); }},
    };
}

void addFileOptions(platform::CommandLine& commandLine, const std::vector<FileCommand>& commands)
{
    for (const FileCommand& command : commands) {
        commandLine.addOption(
            QCommandLineOption(command.option, command.description, QStringLiteral("FILE")));
    }
}

std::optional<int> runFileCommand(const platform::CommandLine& commandLine,
                                  const std::vector<FileCommand>& commands, std::FILE* err)
{
    const FileCommand* chosen = nullptr;
    for (const FileCommand& command : commands) {
        if (!commandLine.isSet(command.option)) {
            continue;
        }
        if (chosen) {
            std::fprintf(err, "%s\n",
                         QStringLiteral("--%1 and --%2 cannot be given together.")
                             .arg(chosen->option, command.option)
                             .toLocal8Bit()
                             .constData());
            return 2;
        }
        chosen = &command;
    }
    if (!chosen) {
        return std::nullopt;
    }
    return chosen->run(commandLine.value(chosen->option));
}

std::optional<int> readCommandLine(platform::CommandLine& commandLine,
                                   const std::vector<FileCommand>& commands, int argc, char** argv)
{
    if (const auto status = commandLine.parse(argc, argv)) {
        return status;
    }
    const bool named = std::any_of(commands.begin(), commands.end(), [&](const FileCommand& c) {
        return commandLine.isSet(c.option);
    });
    if (!named) {
        return std::nullopt;
    }
    // A file command starts as a command-line tool does: the application object of Qt's core,
    // with no window system, fonts or styles to set up and no display to find.
    QCoreApplication app(argc, argv);
    return runFileCommand(commandLine, commands, stderr);
}

} // namespace exchange
