#pragma once

#include <QString>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class CommandLine;
}

namespace exchange {

// A command of the command line that takes a file and runs without a window, such as
// --import-bookmarks FILE. run returns the program's exit status.
struct FileCommand
{
    QString option;
    QString description;
    std::function<int(const QString& file)> run;
};

// The bookmark commands both editions have.
std::vector<FileCommand> bookmarkCommands();

// Adds each command's option, with its FILE, to the program's command line.
void addFileOptions(platform::CommandLine& commandLine, const std::vector<FileCommand>& commands);

// Runs the command the command line names. Nothing when it names none: the window is to start.
// Two commands at once give 2, the reason written to err.
std::optional<int> runFileCommand(const platform::CommandLine& commandLine,
                                  const std::vector<FileCommand>& commands, std::FILE* err);

// Reads the program's command line, its options all added, and runs the file command it names
// under Qt's core application object alone: no window, display, fonts or styles. The exit
// status when the program ends there (--help, --version, a line it cannot read, a file
// command); nothing when the window is to start.
std::optional<int> readCommandLine(platform::CommandLine& commandLine,
                                   const std::vector<FileCommand>& commands, int argc, char** argv);

} // namespace exchange
