#pragma once

#include "AddPasswordDialog.h"
#include "MasterPasswordPrompt.h"
#include "PasswordPane.h"
#include "Vault.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace platform {
class Desktop;
}

namespace store {
class Database;
}

namespace passwords {
class LoginCommands;
class RevealToggle;
} // namespace passwords

// The log-ins on the Passwords tab: Data2 over the table PASS with its three bound boxes, the
// Add Password dialog and DeletePassword. The password column is sealed in the file: every
// file opened into Data2 is unlocked with its master password, or gets one first.
class PasswordList : public QObject, public PasswordPane
{
    Q_OBJECT

public:
    // alwaysOnTop tells whether the main window's Always on Top is checked, looked at when the
    // Add Password dialog is made. newVaultLimits is the cost of the key derivation for files
    // that get their first master password here.
    PasswordList(platform::Desktop& desktop,
                 std::unique_ptr<passwords::MasterPasswordPrompt> prompt,
                 std::function<bool()> alwaysOnTop = {},
                 passwords::Vault::Limits newVaultLimits = passwords::Vault::Limits::moderate(),
                 QObject* parent = nullptr);
    ~PasswordList() override;

    void build(QWidget* page) override;
    store::RecordNavigator& navigator() override { return *m_data2; }
    // Asks for the file's master password (or a new one for a file without a vault) before
    // the table is read, and makes a file others can read owner-only. A cancel, three wrong
    // tries, a damaged vault or a file that cannot be sealed throw store::RefusedError, a file
    // that is no password file StoreError; the database that was open stays open.
    void open(const QString& path) override;
    // The first master password is asked for here, and the key derived on a worker thread;
    // open() waits for it, and asks again when it was wrong.
    void beginOpen(const QString& path) override;
    // Shows AddPass, or brings the open one forward with its contents kept.
    void add() override;
    // DeletePassword.
    void deleteCurrent() override;
    void refresh() override;
    void importLogins() override;
    void exportLogins() override;
    QString siteText() const override;

    // The open Add Password dialog, or null.
    passwords::AddPasswordDialog* addDialog() const { return m_addPass; }
    passwords::RevealToggle* passwordReveal() const { return m_reveal7; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Unlocks or makes the vault of a newly opened file; throws StoreError to refuse a file
    // that is no password file, RefusedError to refuse one for another reason.
    void prepare(store::Database& database);
    void unlockOrSeal(store::Database& database);
    void addEntry(passwords::AddPasswordDialog& dialog);
    // After the navigator has shown a record (or none): what the boxes allow and the note say.
    void entryShown();
    bool hasEntry() const;
    QWidget* dialogParent() const;

    platform::Desktop& m_desktop;
    std::unique_ptr<passwords::MasterPasswordPrompt> m_prompt;
    // The unlock begun by beginOpen(), for the file it was begun for.
    struct PendingUnlock
    {
        QString path;
        std::future<std::unique_ptr<passwords::Vault>> vault;
    };
    std::optional<PendingUnlock> m_pending;
    std::function<bool()> m_alwaysOnTop;
    passwords::Vault::Limits m_newVaultLimits;
    QWidget* m_page = nullptr;
    QLineEdit* m_text5 = nullptr;
    QLineEdit* m_text6 = nullptr;
    QLineEdit* m_text7 = nullptr;
    passwords::RevealToggle* m_reveal7 = nullptr;
    QLabel* m_unreadable = nullptr;
    store::RecordNavigator* m_data2 = nullptr;
    QPointer<passwords::AddPasswordDialog> m_addPass;
    passwords::LoginCommands* m_logins = nullptr;
};
