#include "LoginCommandLine.h"

#include "CommandLine.h"
#include "Database.h"
#include "ExchangeError.h"
#include "LoginTransfer.h"
#include "OwnerOnly.h"
#include "OwnerOnlyFile.h"
#include "PasswordStrength.h"
#include "Schema.h"
#include "TerminalPrompt.h"

#include <QDir>

namespace passwords {

namespace {

const QString PasswordStdin = QStringLiteral("password-stdin");
const QString Yes = QStringLiteral("yes");

void print(std::FILE* to, const QString& line)
{
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
    std::fflush(to);
}

QString passwordFile()
{
    return QDir::current().filePath(QStringLiteral("pass.mdb"));
}

// A refusal the user is told in so many words.
struct Refusal
{
    QString text;
};

SecureBytes masterPassword(const LoginCommandOptions& options, bool chooseNew, std::FILE* in)
{
    if (options.passwordFromInput) {
        std::optional<SecureBytes> line = readSecretLine(in);
        if (!line || line->isEmpty()) {
            throw Refusal{QStringLiteral("No master password on standard input.")};
        }
        return std::move(*line);
    }
    const QByteArray file = passwordFile().toLocal8Bit();
    const QByteArray prompt =
        (chooseNew ? "New master password for " : "Master password for ") + file + ": ";
    std::optional<SecureBytes> typed = askSecretOnTerminal(prompt.constData());
    if (!typed) {
        throw Refusal{QStringLiteral("There is no terminal to ask the master password on; give "
                                     "it on standard input with --password-stdin.")};
    }
    if (typed->isEmpty()) {
        throw Refusal{QStringLiteral("No master password was given.")};
    }
    if (chooseNew) {
        std::optional<SecureBytes> again = askSecretOnTerminal("Type it again: ");
        if (!again || !again->equals(*typed)) {
            throw Refusal{QStringLiteral("The two master passwords differ; nothing was changed.")};
        }
    }
    return std::move(*typed);
}

// A new master password that libpwquality rates weak is used only when the user says so, on
// the terminal or with --yes; without either it is refused, as No is the answer assumed.
void acceptStrength(const SecureBytes& master, const LoginCommandOptions& options)
{
    const std::optional<QString> weakness = PasswordStrength::weakness(master);
    if (!weakness || options.yes) {
        return;
    }
    const QByteArray question =
        QStringLiteral("This master password is weak: %1. Use it anyway? [y/N] ")
            .arg(*weakness)
            .toLocal8Bit();
    const std::optional<QString> answer = askOnTerminal(question.constData());
    if (!answer) {
        throw Refusal{QStringLiteral("The master password is weak: %1; give --yes to use it "
                                     "anyway.")
                          .arg(*weakness)};
    }
    const QString a = answer->trimmed().toLower();
    if (a != QLatin1String("y") && a != QLatin1String("yes")) {
        throw Refusal{QStringLiteral("The weak master password was not used; nothing was "
                                     "changed.")};
    }
}

// The vault of the password file: unlocked with the master password, or made under it when
// the file has none yet.
std::unique_ptr<Vault> openVault(store::Database& database, const LoginCommandOptions& options,
                                 std::FILE* in, const Vault::Limits& newVaultLimits)
{
    store::Connection& connection = database.connection();
    (void)database.columns(store::schema::PasswordTable);
    if (Vault::exists(connection)) {
        std::unique_ptr<Vault> vault =
            Vault::unlock(connection, masterPassword(options, false, in));
        if (!vault) {
            throw Refusal{QStringLiteral("The master password is wrong.")};
        }
        return vault;
    }
    Vault::checkSealable(connection);
    const SecureBytes master = masterPassword(options, true, in);
    acceptStrength(master, options);
    (void)makeOwnerOnly(database.path());
    return Vault::create(connection, master, newVaultLimits);
}

exchange::Sealer sealerOf(const Vault& vault)
{
    return [&vault](const QString& plain, const QString& site, const QString& user) {
        return vault.seal(plain, {site, user});
    };
}

exchange::Opener openerOf(const Vault& vault)
{
    return [&vault](const QString& stored, const QString& site, const QString& user) {
        return vault.open(stored, {site, user});
    };
}

} // namespace

std::vector<exchange::FileCommand> loginCommands(const platform::CommandLine& commandLine)
{
    auto options = [&commandLine] {
        return LoginCommandOptions{commandLine.isSet(PasswordStdin), commandLine.isSet(Yes)};
    };
    return {
        {QStringLiteral("import-logins"),
         QStringLiteral("Add the log-ins of a password CSV file, as browsers and password "
                        "managers export them, to pass.mdb of the current folder, their "
                        "passwords sealed; the master password is asked on the terminal."),
         [options](const QString& file) {
             return importLoginsCommand(file, options(), stdin, stdout, stderr);
         }},
        {QStringLiteral("export-logins"),
         QStringLiteral("Write the log-ins of pass.mdb of the current folder to a CSV file as "
                        "browsers import them (name,url,username,password), passwords in the "
                        "clear, readable by its owner alone."),
         [options](const QString& file) {
             return exportLoginsCommand(file, options(), stdin, stdout, stderr);
         }},
    };
}

QList<QCommandLineOption> loginFlags()
{
    return {
        QCommandLineOption(PasswordStdin,
                           QStringLiteral("Read the master password as one line from standard "
                                          "input instead of the terminal.")),
        QCommandLineOption(Yes, QStringLiteral("Answer Yes to the question an export of log-ins "
                                               "asks, and to the one about a weak new master "
                                               "password.")),
    };
}

int importLoginsCommand(const QString& file, const LoginCommandOptions& options, std::FILE* in,
                        std::FILE* out, std::FILE* err, Vault::Limits newVaultLimits)
{
    const QString passwords = passwordFile();
    try {
        const exchange::LoginFile logins = exchange::readLoginCsv(exchange::readFile(file));
        std::unique_ptr<store::Database> database = store::Database::open(passwords);
        std::unique_ptr<Vault> vault = openVault(*database, options, in, newVaultLimits);
        const exchange::ImportReport report =
            exchange::importLogins(*database, logins, sealerOf(*vault), openerOf(*vault));
        if (!report.notKeptLine().isEmpty()) {
            print(out, report.notKeptLine());
        }
        for (const QString& line : report.skippedLines()) {
            print(err, QStringLiteral("%1: %2").arg(file, line));
        }
        print(out, QStringLiteral("Imported %1 log-ins from %2 into %3; %4 skipped.")
                       .arg(report.added)
                       .arg(file, passwords)
                       .arg(report.skipped.size()));
        return 0;
    } catch (const Refusal& e) {
        print(err, QStringLiteral("Import of %1 failed: %2").arg(file, e.text));
    } catch (const exchange::ExchangeError& e) {
        print(err, QStringLiteral("Import of %1 failed: %2").arg(file, e.text()));
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Import of %1 failed: %2: %3").arg(file, passwords, e.text()));
    }
    return 1;
}

int exportLoginsCommand(const QString& file, const LoginCommandOptions& options, std::FILE* in,
                        std::FILE* out, std::FILE* err)
{
    const QString passwords = passwordFile();
    try {
        if (!options.yes) {
            const std::optional<QString> answer = askOnTerminal(
                "The file will hold your passwords in the clear. Export anyway? [y/N] ");
            if (!answer) {
                throw Refusal{QStringLiteral("The file would hold the passwords in the clear; "
                                             "give --yes to export them anyway.")};
            }
            const QString a = answer->trimmed().toLower();
            if (a != QLatin1String("y") && a != QLatin1String("yes")) {
                throw Refusal{QStringLiteral("Nothing was exported.")};
            }
        }
        std::unique_ptr<store::Database> database = store::Database::open(passwords);
        if (!Vault::exists(database->connection())) {
            throw Refusal{QStringLiteral("%1 has no master password yet; its log-ins are opened "
                                         "in the program first.")
                              .arg(passwords)};
        }
        std::unique_ptr<Vault> vault = openVault(*database, options, in, Vault::Limits::moderate());
        qint64 unreadable = 0;
        const std::vector<exchange::Login> logins =
            exchange::readLogins(*database, openerOf(*vault), &unreadable);
        exchange::writeOwnerOnly(file, exchange::writeLoginCsv(logins));
        QString line = QStringLiteral("Exported %1 log-ins from %2 to %3.")
                           .arg(logins.size())
                           .arg(passwords, file);
        if (unreadable > 0) {
            line += QStringLiteral(" %1 whose password could not be opened were left out.")
                        .arg(unreadable);
        }
        print(out, line);
        return 0;
    } catch (const Refusal& e) {
        print(err, QStringLiteral("Export to %1 failed: %2").arg(file, e.text));
    } catch (const exchange::ExchangeError& e) {
        print(err, QStringLiteral("Export to %1 failed: %2").arg(file, e.text()));
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Export to %1 failed: %2: %3").arg(file, passwords, e.text()));
    }
    return 1;
}

} // namespace passwords
