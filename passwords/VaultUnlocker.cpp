#include "VaultUnlocker.h"

#include "CopySealing.h"

#include "Database.h"
#include "Desktop.h"
#include "OwnerOnly.h"
#include "PasswordStrength.h"
#include "Schema.h"
#include "VaultCodec.h"

#include <utility>

namespace passwords {

namespace {

bool sameRow(const Vault::Wrapped& a, const Vault::Wrapped& b)
{
    return a.limits == b.limits && a.salt == b.salt && a.wrapped == b.wrapped;
}

} // namespace

VaultUnlocker::VaultUnlocker(platform::Desktop& desktop,
                             std::unique_ptr<MasterPasswordPrompt> prompt,
                             Vault::Limits newVaultLimits, std::function<QWidget*()> window)
    : m_desktop(desktop), m_prompt(std::move(prompt)), m_newVaultLimits(newVaultLimits),
      m_window(std::move(window))
{
}

// A key still being derived is waited for here: the future's thread must not outlive its
// caller.
VaultUnlocker::~VaultUnlocker() = default;

void VaultUnlocker::prepare(store::Database& database)
{
    // A file without the table is refused with the store's own words, before anything is
    // asked or written.
    (void)database.columns(store::schema::PasswordTable);
    // Taken whatever file this is: a first try is for the first file opened only.
    std::optional<FirstTry> first = std::exchange(m_firstTry, std::nullopt);
    if (!Vault::exists(database.connection())) {
        seal(database);
        return;
    }
    int attempt = 1;
    if (first && first->path == database.path() && first->key) {
        if (std::shared_ptr<Vault> vault = first->key->get()) {
            install(database, std::move(vault));
            return;
        }
        attempt = 2;
    }
    std::shared_ptr<Vault> vault = askFrom(database, attempt);
    if (!vault) {
        throw MasterPasswordCancelled(
            tr("No master password was given, so the passwords stay locked."));
    }
    install(database, std::move(vault));
}

void VaultUnlocker::beginUnlock(const QString& path)
{
    m_firstTry.reset();
    std::unique_ptr<store::Database> database = store::Database::open(path);
    // Refused as prepare() refuses it, before anything is asked.
    (void)database->columns(store::schema::PasswordTable);
    store::Connection& connection = database->connection();
    if (!Vault::exists(connection)) {
        return;
    }
    Vault::Wrapped row = Vault::readWrapped(connection);
    std::optional<SecureBytes> master = m_prompt->askExisting(m_window(), path, 1, false);
    if (!master) {
        m_firstTry = FirstTry{path, std::nullopt};
        return;
    }
    m_firstTry = FirstTry{
        path, std::async(std::launch::async, [row = std::move(row), master = std::move(*master)] {
            return Vault::unwrap(row, master);
        })};
}

bool VaultUnlocker::cancelledAtStart(const QString& path)
{
    if (m_firstTry && m_firstTry->path == path && !m_firstTry->key) {
        m_firstTry.reset();
        return true;
    }
    return false;
}

std::shared_ptr<Vault> VaultUnlocker::unlock(store::Database& database)
{
    return askFrom(database, 1);
}

std::shared_ptr<Vault> VaultUnlocker::askFrom(store::Database& database, int attempt)
{
    for (; attempt <= MasterPasswordTries; ++attempt) {
        std::optional<SecureBytes> master =
            m_prompt->askExisting(m_window(), database.path(), attempt, attempt > 1);
        if (!master) {
            return nullptr;
        }
        if (std::unique_ptr<Vault> vault = Vault::unlock(database.connection(), *master)) {
            return vault;
        }
    }
    throw store::RefusedError(tr("The master password was wrong %1 times, so the passwords stay "
                                 "locked.")
                                  .arg(MasterPasswordTries));
}

std::shared_ptr<Vault> VaultUnlocker::openVaultFor(store::Database& database) const
{
    std::shared_ptr<Vault> open = m_installed ? m_installed->vault.lock() : nullptr;
    if (!open || !Vault::exists(database.connection())) {
        return nullptr;
    }
    // The same row, or the same data key wrapped under another master password (changed on
    // another computer): the key open here opens the file's passwords.
    if (sameRow(Vault::readWrapped(database.connection()), m_installed->row) ||
        copysealing::holdsKey(database.connection(), *open) ||
        (m_installed->version &&
         Vault::wrappedAnewFrom(database.connection(), *m_installed->version))) {
        return open;
    }
    return nullptr;
}

void VaultUnlocker::install(store::Database& database, std::shared_ptr<Vault> vault)
{
    const QString& file = database.path();
    if (!isOwnerOnly(file) && !makeOwnerOnly(file)) {
        m_desktop.messageBox(m_window(),
                             tr("Other users can read the password file %1, and it could not be "
                                "made readable by you alone.")
                                 .arg(file),
                             platform::Style::Exclamation);
    }
    m_installed = Installed{vault, Vault::readWrapped(database.connection()),
                            Vault::wrappingVersion(database.connection())};
    VaultCodec::install(database, std::move(vault));
}

void VaultUnlocker::rewrapped(store::Database& database)
{
    if (m_installed) {
        m_installed->row = Vault::readWrapped(database.connection());
        m_installed->version = Vault::wrappingVersion(database.connection());
    }
}

void VaultUnlocker::seal(store::Database& database)
{
    store::Connection& connection = database.connection();
    const QString& file = database.path();
    // A file that cannot be sealed as it is, or whose key is missing, is refused before a new
    // master password is asked for.
    Vault::checkSealable(connection);
    std::optional<SecureBytes> master;
    do {
        master = m_prompt->askNew(m_window(), file);
        if (!master) {
            throw MasterPasswordCancelled(
                tr("No master password was chosen, so the file was left as it was."));
        }
    } while (!acceptStrength(*master));
    // Owner-only before sealing: SQLite gives the rollback journal, which holds the clear
    // pages while the file is rebuilt and sealed, the permissions of the file.
    if (!makeOwnerOnly(file)) {
        throw store::RefusedError(
            tr("The password file could not be made readable by you alone, so its "
               "passwords were not sealed; it was left as it was."));
    }
    install(database, Vault::create(connection, *master, m_newVaultLimits));
}

bool VaultUnlocker::acceptStrength(const SecureBytes& chosen, const SecureBytes* previous)
{
    const std::optional<QString> weakness = PasswordStrength::weakness(chosen, previous);
    if (!weakness) {
        return true;
    }
    const platform::Styles style =
        platform::Style::YesNo | platform::Style::Exclamation | platform::Style::SecondDefault;
    return m_desktop.messageBox(
               m_window(), tr("This master password is weak: %1.\n\nUse it anyway?").arg(*weakness),
               style, tr("Weak Master Password")) == platform::Answer::Yes;
}

QString VaultUnlocker::changeTitle()
{
    return tr("Change Master Password");
}

bool VaultUnlocker::changeMasterPassword(store::Database& database, QWidget* parent)
{
    store::Connection& connection = database.connection();
    int attempt = 1;
    bool previousWrong = false;
    while (attempt <= MasterPasswordTries) {
        std::optional<MasterPasswordPrompt::Change> change =
            m_prompt->askChange(parent, database.path(), attempt, previousWrong);
        if (!change) {
            return false;
        }
        if (!acceptStrength(change->chosen, &change->current)) {
            previousWrong = false;
            continue;
        }
        m_desktop.setWindowPointer(parent, platform::Pointer::Hourglass);
        try {
            // The data key stays the same, so no sealed password is touched: only its wrapping
            // under the master password is written anew, in one transaction.
            std::unique_ptr<Vault> vault = Vault::unlock(connection, change->current);
            if (vault) {
                // The vault open in this file stays its vault under the new wrapping.
                const bool installedHere = openVaultFor(database) != nullptr;
                vault->changeMasterPassword(connection, change->chosen);
                if (installedHere) {
                    m_installed->row = Vault::readWrapped(connection);
                    m_installed->version = Vault::wrappingVersion(connection);
                }
            }
            m_desktop.setWindowPointer(parent, platform::Pointer::Default);
            if (vault) {
                return true;
            }
        } catch (const store::StoreError& e) {
            m_desktop.setWindowPointer(parent, platform::Pointer::Default);
            m_desktop.messageBox(parent,
                                 tr("The master password was not changed.\n%1").arg(e.text()),
                                 platform::Style::Exclamation, changeTitle());
            return false;
        }
        ++attempt;
        previousWrong = true;
    }
    m_desktop.messageBox(parent,
                         tr("The current master password was wrong %1 times, so nothing was "
                            "changed.")
                             .arg(MasterPasswordTries),
                         platform::Style::Exclamation, changeTitle());
    return false;
}

} // namespace passwords
