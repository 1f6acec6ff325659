#pragma once

#include "MasterPasswordPrompt.h"
#include "StoreError.h"
#include "Vault.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class Desktop;
}

namespace store {
class Database;
}

namespace passwords {

// The user cancelled the Master Password window: the passwords stay locked, which at start-up
// leaves the program running with the sites alone.
class MasterPasswordCancelled : public store::RefusedError
{
public:
    using store::RefusedError::RefusedError;
};

// Gets the key of a password file from its user: asks for the master password (up to
// MasterPasswordTries tries), or for a first one and seals the file with it, and changes the
// master password. It owns the prompt and the one first try typed at start-up before the file is
// read; the key it opens goes to the file's codec (VaultCodec), the one owner that wipes it when
// the file closes.
//
// A file replaced underneath the program (a sync program put another copy of pass.mdb in its
// place) is opened as a new store::Database and given its key thus:
//     if (std::shared_ptr<Vault> vault = unlocker.openVaultFor(replacement)) {
//         unlocker.install(replacement, vault);           // the same key: nothing asked
//     } else if (std::shared_ptr<Vault> vault = unlocker.unlock(replacement)) {
//         unlocker.install(replacement, vault);           // asked as at start-up
//     } else {
//         // Cancelled: the passwords stay locked.
//     }
class VaultUnlocker
{
    Q_DECLARE_TR_FUNCTIONS(VaultUnlocker)

public:
    // window gives where the prompt and messages stand: the main window once it is shown, null
    // (on their own) before. newVaultLimits is the cost of the key derivation for files that
    // get their first master password here.
    VaultUnlocker(platform::Desktop& desktop, std::unique_ptr<MasterPasswordPrompt> prompt,
                  Vault::Limits newVaultLimits, std::function<QWidget*()> window);
    ~VaultUnlocker();
    VaultUnlocker(const VaultUnlocker&) = delete;
    VaultUnlocker& operator=(const VaultUnlocker&) = delete;

    // What a password file needs before its table is read (the navigator's database preparer):
    // its vault unlocked, or a first master password chosen and the file sealed with it. A file
    // without the password table throws StoreError before anything is asked; a cancel throws
    // MasterPasswordCancelled; three wrong tries, a damaged vault or a file that cannot be
    // sealed throw store::RefusedError, whose text is the message for the user.
    void prepare(store::Database& database);

    // Start-up: asks for the master password of the file at path now and derives its key on a
    // worker thread, so that the caller can read its other files meanwhile; prepare() of that
    // file then takes it (and asks again when it was wrong). A cancel is kept for
    // cancelledAtStart(). A file without a vault is left for prepare() to seal. Throws
    // StoreError as prepare() would for a file that is no password file.
    void beginUnlock(const QString& path);
    // Whether the first master password of the file at path was cancelled in beginUnlock();
    // asked once, by the start-up that then leaves the passwords locked.
    bool cancelledAtStart(const QString& path);

    // The vault of a file that has one, its master password asked for as at start-up: the same
    // prompt, the same tries. Null when the user cancelled. Throws store::RefusedError when every
    // try was wrong (its text says so) or, after the first try, when the vault row is damaged;
    // StoreError when the file has no vault or cannot be read. Nothing is installed: see
    // install().
    std::shared_ptr<Vault> unlock(store::Database& database);

    // The vault open now, when the file holds its key as well: the file's vault row is, byte for
    // byte, the one that vault was opened from (or wrapped anew to by changeMasterPassword()),
    // or the file's sealed passwords open under it (the same data key, wrapped under a master
    // password changed where the copy came from), so nothing need be asked. Null when no vault
    // is open (the file was closed, the passwords locked), the file has no vault, or its
    // passwords are sealed under another key (or it has none sealed to tell by): unlock() asks
    // then. Throws StoreError when the file cannot be read or its vault row is damaged.
    std::shared_ptr<Vault> openVaultFor(store::Database& database) const;

    // Gives the file the vault as the codec of its passwords, after making the file readable by
    // its owner alone where it was not (the user is told when that fails: a sealed file is
    // still worth guarding from others trying master passwords on a copy). The vault is then
    // the one openVaultFor() compares with.
    void install(store::Database& database, std::shared_ptr<Vault> vault);
    // The open key was wrapped anew in the file (a master password changed on another computer
    // came in with a merge): the file's vault row is the one openVaultFor() compares with now.
    void rewrapped(store::Database& database);

    // Change Master Password of the open file: the current master password (up to
    // MasterPasswordTries tries) and a new one, rated by libpwquality. Told in messages over
    // parent, except a change made, which the caller reports: true then.
    bool changeMasterPassword(store::Database& database, QWidget* parent);
    // The title of Change Master Password's messages.
    static QString changeTitle();

private:
    // The master password typed at start-up for the file at path, its key being derived; no
    // key when the user cancelled.
    struct FirstTry
    {
        QString path;
        std::optional<std::future<std::unique_ptr<Vault>>> key;
    };
    // The vault last installed and the vault row it was opened from.
    struct Installed
    {
        std::weak_ptr<Vault> vault;
        Vault::Wrapped row;
        // The row's version in the file's history, to know it again wrapped anew elsewhere.
        std::optional<quint64> version;
    };

    // Asks from the attempt given on, as prepare() counts them; see unlock().
    std::shared_ptr<Vault> askFrom(store::Database& database, int attempt);
    // A first master password for a file without a vault, and the file sealed with it.
    void seal(store::Database& database);
    // Asks whether to keep a master password that libpwquality rates weak; true to keep it.
    bool acceptStrength(const SecureBytes& chosen, const SecureBytes* previous = nullptr);

    platform::Desktop& m_desktop;
    std::unique_ptr<MasterPasswordPrompt> m_prompt;
    Vault::Limits m_newVaultLimits;
    std::function<QWidget*()> m_window;
    std::optional<FirstTry> m_firstTry;
    std::optional<Installed> m_installed;
};

} // namespace passwords
