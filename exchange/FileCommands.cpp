#include "FileCommands.h"

#include "BookmarkCommandLine.h"
#include "CommandLine.h"
#include "CopyMerge.h"
#include "Database.h"
#include "StoreError.h"

#include <QFileInfo>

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

FileCommand mergeSitesCommand()
{
    return {QStringLiteral("merge-sites"),
            QStringLiteral("Merge a copy of a site file, such as the conflict copy a sync program "
                           "leaves, into www.mdb of the current folder: what either side changed "
                           "is kept, and a site changed on both sides is kept in both versions. "
                           "Print what came in and exit."),
            [](const QString& file) { return mergeSites(file, stdout, stderr); }};
}

int mergeSites(const QString& copy, std::FILE* out, std::FILE* err)
{
    const auto print = [](std::FILE* to, const QString& line) {
        std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
        std::fflush(to);
    };
    const QString sites = commandLineSiteFile();
    try {
        if (QFileInfo(copy).canonicalFilePath() == QFileInfo(sites).canonicalFilePath() &&
            QFileInfo::exists(copy)) {
            print(err, QStringLiteral("Merge of %1 failed: it is %2 itself.").arg(copy, sites));
            return 1;
        }
        if (copymerge::kindOf(*store::Database::open(copy)) != copymerge::Kind::Sites) {
            print(err, QStringLiteral("Merge of %1 failed: it holds no sites.").arg(copy));
            return 1;
        }
        const store::MergeReport report = store::mergeCopy(*store::Database::open(sites), copy);
        for (const store::MergedRow& row : report.here.keptTwice + report.copy.keptTwice) {
            print(out, QStringLiteral("%1: kept twice: %2").arg(copy, copymerge::rowName(row)));
        }
        print(out, copymerge::summary(report, copy, sites));
        return 0;
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Merge of %1 failed: %2").arg(copy, e.text()));
    }
    return 1;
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
