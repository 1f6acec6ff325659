#include "LoginCommandLine.h"

#include "CommandLine.h"
#include "CopyMerge.h"
#include "CopySealing.h"
#include "Database.h"
#include "ExchangeError.h"
#include "LoginTransfer.h"
#include "OwnerOnly.h"
#include "OwnerOnlyFile.h"
#include "PasswordStrength.h"
#include "Schema.h"
#include "TerminalPrompt.h"

#include <QDir>
#include <QFileInfo>

namespace passwords {

namespace {

const QString PasswordStdin = QStringLiteral("password-stdin");
const QString Yes = QStringLiteral("yes");
const QString WeakPasswordOk = QStringLiteral("weak-password-ok");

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

// Whether bytes are UTF-8 text as the windows write it: no byte outside a whole character, no
// character written longer than it needs, no UTF-16 surrogate, nothing past U+10FFFF. Reads the
// bytes in place, so that no copy of a secret is made.
bool isUtf8Text(const SecureBytes& bytes)
{
    const unsigned char* p = bytes.data();
    const unsigned char* const end = p + bytes.size();
    auto continuation = [&end](const unsigned char* at) {
        return at < end && (*at & 0xC0) == 0x80;
    };
    while (p < end) {
        const unsigned char lead = *p;
        int length = 0;
        char32_t least = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            ++p;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, least = 0x80, c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, least = 0x800, c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, least = 0x10000, c = lead & 0x07;
        } else {
            return false;
        }
        for (int i = 1; i < length; ++i) {
            if (!continuation(p + i)) {
                return false;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return false;
        }
        p += length;
    }
    return true;
}

// A master password read as a line: refused whole when it went on past what is read, as cut
// short it would be another password than the user's.
SecureBytes wholeLine(std::optional<SecretLine> line, const QString& none)
{
    if (!line || (!line->tooLong && line->bytes.isEmpty())) {
        throw Refusal{none};
    }
    if (line->tooLong) {
        throw Refusal{QStringLiteral("The master password is longer than %1 bytes, the most this "
                                     "program reads; nothing was changed.")
                          .arg(SecretLineLimit)};
    }
    return std::move(line->bytes);
}

// The master password of the password file, or of another file when one is named; the lines of
// standard input come in that order.
SecureBytes masterPassword(const LoginCommandOptions& options, bool chooseNew, std::FILE* in,
                           const QString& of = QString())
{
    SecureBytes master;
    if (options.passwordFromInput) {
        master = wholeLine(readSecretLine(in),
                           of.isEmpty() ? QStringLiteral("No master password on standard input.")
                                        : QStringLiteral("No master password for %1 on standard "
                                                         "input.")
                                              .arg(of));
    } else {
        const QByteArray file = (of.isEmpty() ? passwordFile() : of).toLocal8Bit();
        const QByteArray prompt =
            (chooseNew ? "New master password for " : "Master password for ") + file + ": ";
        std::optional<SecretLine> typed = askSecretOnTerminal(prompt.constData());
        if (!typed) {
            throw Refusal{QStringLiteral("There is no terminal to ask the master password on; "
                                         "give it on standard input with --password-stdin.")};
        }
        master = wholeLine(std::move(typed), QStringLiteral("No master password was given."));
        if (chooseNew) {
            std::optional<SecretLine> again = askSecretOnTerminal("Type it again: ");
            if (!again || again->tooLong || !again->bytes.equals(master)) {
                throw Refusal{
                    QStringLiteral("The two master passwords differ; nothing was changed.")};
            }
        }
    }
    // A file's first master password is typed again in the Master Password window at each
    // start: bytes that are no text could never be.
    if (chooseNew && !isUtf8Text(master)) {
        throw Refusal{QStringLiteral("The master password is not UTF-8 text, so no window of the "
                                     "program could take it; nothing was changed.")};
    }
    return master;
}

// A new master password that libpwquality rates weak is used only when the user says so, on
// the terminal or with --weak-password-ok; without either it is refused, as No is the answer
// assumed.
void acceptStrength(const SecureBytes& master, const LoginCommandOptions& options)
{
    const std::optional<QString> weakness = PasswordStrength::weakness(master);
    if (!weakness || options.weakPasswordOk) {
        return;
    }
    const QByteArray question =
        QStringLiteral("This master password is weak: %1. Use it anyway? [y/N] ")
            .arg(*weakness)
            .toLocal8Bit();
    const std::optional<QString> answer = askOnTerminal(question.constData());
    if (!answer) {
        throw Refusal{QStringLiteral("The master password is weak: %1; give --weak-password-ok "
                                     "to use it anyway.")
                          .arg(*weakness)};
    }
    const QString a = answer->trimmed().toLower();
    if (a != QLatin1String("y") && a != QLatin1String("yes")) {
        throw Refusal{QStringLiteral("The weak master password was not used; nothing was "
                                     "changed.")};
    }
}

// The vault of the password file: unlocked with the master password, or made under it when
// the file has none yet. Either way the file is left readable by its owner alone, as the window
// leaves it; a file that cannot be made so is told on err once unlocked, and gets no vault.
std::unique_ptr<Vault> openVault(store::Database& database, const LoginCommandOptions& options,
                                 std::FILE* in, std::FILE* err, const Vault::Limits& newVaultLimits)
{
    store::Connection& connection = database.connection();
    const QString& file = database.path();
    (void)database.columns(store::schema::PasswordTable);
    if (Vault::exists(connection)) {
        std::unique_ptr<Vault> vault =
            Vault::unlock(connection, masterPassword(options, false, in));
        if (!vault) {
            throw Refusal{QStringLiteral("The master password is wrong.")};
        }
        // A sealed file is still worth guarding: others could try master passwords on a copy
        // at leisure.
        if (!isOwnerOnly(file) && !makeOwnerOnly(file)) {
            print(err, QStringLiteral("Other users can read the password file %1, and it could "
                                      "not be made readable by you alone.")
                           .arg(file));
        }
        return vault;
    }
    Vault::checkSealable(connection);
    const SecureBytes master = masterPassword(options, true, in);
    acceptStrength(master, options);
    // Owner-only before sealing: SQLite gives the rollback journal, which holds the clear
    // pages while the file is sealed, the permissions of the file.
    if (!makeOwnerOnly(file)) {
        throw Refusal{QStringLiteral("The password file could not be made readable by you "
                                     "alone, so its passwords were not sealed; it was left as it "
                                     "was.")};
    }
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
        return LoginCommandOptions{commandLine.isSet(PasswordStdin), commandLine.isSet(Yes),
                                   commandLine.isSet(WeakPasswordOk)};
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
        {QStringLiteral("merge-logins"),
         QStringLiteral("Merge a copy of a password file, such as the conflict copy a sync "
                        "program leaves, into pass.mdb of the current folder: what either side "
                        "changed is kept, a log-in changed on both sides is kept in both "
                        "versions, and the passwords are sealed under pass.mdb's key. Its "
                        "master password is asked, and the copy's when the copy holds another "
                        "key (with --password-stdin, on the next line)."),
         [options](const QString& file) {
             return mergeLoginsCommand(file, options(), stdin, stdout, stderr);
         }},
    };
}

QList<QCommandLineOption> loginFlags()
{
    return {
        QCommandLineOption(PasswordStdin,
                           QStringLiteral("Read the master password as one line of at most "
                                          "4096 bytes from standard input instead of the "
                                          "terminal; --merge-logins reads the copy's, when it "
                                          "is needed, from the next line.")),
        QCommandLineOption(Yes, QStringLiteral("Answer Yes to the question an export of log-ins "
                                               "asks: write the passwords in the clear.")),
        QCommandLineOption(WeakPasswordOk,
                           QStringLiteral("Take a new master password that is rated weak without "
                                          "asking; without a terminal to ask on, a weak one is "
                                          "refused otherwise.")),
    };
}

int importLoginsCommand(const QString& file, const LoginCommandOptions& options, std::FILE* in,
                        std::FILE* out, std::FILE* err, Vault::Limits newVaultLimits)
{
    const QString passwords = passwordFile();
    try {
        const exchange::LoginFile logins = exchange::readLoginCsv(exchange::readFile(file));
        std::unique_ptr<store::Database> database = store::Database::open(passwords);
        std::unique_ptr<Vault> vault = openVault(*database, options, in, err, newVaultLimits);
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

int mergeLoginsCommand(const QString& copy, const LoginCommandOptions& options, std::FILE* in,
                       std::FILE* out, std::FILE* err)
{
    const QString passwords = passwordFile();
    try {
        if (QFileInfo::exists(copy) &&
            QFileInfo(copy).canonicalFilePath() == QFileInfo(passwords).canonicalFilePath()) {
            throw Refusal{QStringLiteral("it is %1 itself.").arg(passwords)};
        }
        const std::unique_ptr<store::Database> copyFile = store::Database::open(copy);
        if (copymerge::kindOf(*copyFile) != copymerge::Kind::Logins) {
            throw Refusal{QStringLiteral("it holds no log-ins.")};
        }
        std::unique_ptr<store::Database> database = store::Database::open(passwords);
        if (!Vault::exists(database->connection())) {
            throw Refusal{QStringLiteral("%1 has no master password yet; its log-ins are opened "
                                         "in the program first.")
                              .arg(passwords)};
        }
        const std::unique_ptr<Vault> vault =
            openVault(*database, options, in, err, Vault::Limits::moderate());
        std::unique_ptr<Vault> copyVault;
        if (copysealing::needsCopyKey(copyFile->connection(), database->connection(), *vault)) {
            copyVault =
                Vault::unlock(copyFile->connection(), masterPassword(options, false, in, copy));
            if (!copyVault) {
                throw Refusal{QStringLiteral("The master password of %1 is wrong.").arg(copy)};
            }
        } else {
            // The same key: a master password changed on the copy's side since is kept.
            (void)copysealing::takeLaterWrapping(copyFile->connection(), database->connection(),
                                                 *vault);
        }
        const store::MergeReport report =
            store::mergeCopy(*database, copy, copysealing::reseal(*vault, copyVault.get()));
        for (const store::MergedRow& row : report.here.keptTwice + report.copy.keptTwice) {
            print(out, QStringLiteral("%1: kept twice: %2").arg(copy, copymerge::rowName(row)));
        }
        print(out, copymerge::summary(report, copy, passwords));
        return 0;
    } catch (const Refusal& e) {
        print(err, QStringLiteral("Merge of %1 failed: %2").arg(copy, e.text));
    } catch (const store::StoreError& e) {
        print(err, QStringLiteral("Merge of %1 failed: %2").arg(copy, e.text()));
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
        std::unique_ptr<Vault> vault =
            openVault(*database, options, in, err, Vault::Limits::moderate());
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
