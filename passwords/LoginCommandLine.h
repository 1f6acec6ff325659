#pragma once

#include "FileCommands.h"
#include "Vault.h"

#include <QCommandLineOption>
#include <QList>
#include <cstdio>

namespace platform {
class CommandLine;
}

namespace passwords {

// How the log-in commands of the command line get what they would otherwise ask on the
// terminal.
struct LoginCommandOptions
{
    // The master password is the first line of `in` rather than typed on the terminal.
    bool passwordFromInput = false;
    // The answer to the export's question is Yes.
    bool yes = false;
    // A new master password rated weak is taken without asking.
    bool weakPasswordOk = false;
};

// --import-logins FILE, --export-logins FILE and --merge-logins FILE on pass.mdb of the current
// folder, no window. They read --password-stdin, --yes and --weak-password-ok from the command line
// when they run.
std::vector<exchange::FileCommand> loginCommands(const platform::CommandLine& commandLine);
// The flags that go with them.
QList<QCommandLineOption> loginFlags();

// The commands themselves: one line on out saying what was done, or the reason on err; the
// skipped rows go to err, a line each. A file without a vault gets one, under the master
// password given, with these limits. Each returns the exit status: 0 done, 1 failed.
int importLoginsCommand(const QString& file, const LoginCommandOptions& options, std::FILE* in,
                        std::FILE* out, std::FILE* err,
                        Vault::Limits newVaultLimits = Vault::Limits::moderate());
int exportLoginsCommand(const QString& file, const LoginCommandOptions& options, std::FILE* in,
                        std::FILE* out, std::FILE* err);
// The merge of a copy of a password file: pass.mdb's master password first, then the copy's
// when its vault holds another key. One line on out saying what the copy brought in, a line
// for each log-in kept twice.
int mergeLoginsCommand(const QString& copy, const LoginCommandOptions& options, std::FILE* in,
                       std::FILE* out, std::FILE* err);

} // namespace passwords
