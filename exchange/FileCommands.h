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

// --merge-sites FILE, which both editions have: a copy of a site file (another computer's, a
// sync program's conflict copy) merged into www.mdb of the current folder.
FileCommand mergeSitesCommand();
// The command itself: one line on out saying what the copy brought in, a line on out for each
// row kept twice under a name of its own, or the reason on err. Returns the exit status: 0
// done, 1 failed.
int mergeSites(const QString& copy, std::FILE* out, std::FILE* err);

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
