#pragma once

#include "AddPasswordDialog.h"
#include "FindLoginDialog.h"
#include "LoginMerge.h"
#include "PasswordPane.h"
#include "RecordSource.h"
#include "RowCopy.h"
#include "SecretClipboard.h"
#include "Vault.h"
#include "VaultUnlocker.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Desktop;
}

namespace store {
class Database;
}

namespace passwords {
class LoginCommands;
class IdleTimer;
class RevealToggle;

// How long a copy stays on the clipboard and how long without input locks the passwords;
// tests shorten both and may tell the clipboard's time themselves.
struct PasswordTimings
{
    std::chrono::milliseconds clipboardClear = std::chrono::seconds(10);
    std::chrono::milliseconds idleLock = std::chrono::minutes(5);
    SecretClipboard::Clock clock = std::chrono::steady_clock::now;
};
} // namespace passwords

// The Passwords tab: Data2 over the password table with its three bound boxes, the Add
// Password dialog, Delete and Undo Delete, Copy User Name and Copy Password, Lock (also after
// a while without input) and Unlock, and the log-ins of one site or those Find Log-in found.
// The password column is sealed in the file: every file opened into Data2 gets its key from the
// unlocker first, which asks for its master password or a new one. Locking closes the file,
// which wipes its key; unlocking opens it again.
class PasswordsTab : public QObject, public PasswordPane
{
    Q_OBJECT

public:
    // alwaysOnTop tells whether the main window's Always on Top is checked, looked at when the
    // Add Password and Find Log-in dialogs are made. newVaultLimits is the cost of the key
    // derivation for files that get their first master password here.
    PasswordsTab(platform::Desktop& desktop,
                 std::unique_ptr<passwords::MasterPasswordPrompt> prompt,
                 std::function<bool()> alwaysOnTop = {},
                 passwords::Vault::Limits newVaultLimits = passwords::Vault::Limits::moderate(),
                 passwords::PasswordTimings timings = {}, QObject* parent = nullptr);
    ~PasswordsTab() override;

    void build(QWidget* page) override;
    store::RecordNavigator& navigator() override { return *m_loginsNavigator; }
    // The unlocker gets the file's key (see VaultUnlocker::prepare) before the table is read.
    // A cancel, three wrong tries, a damaged vault or a file that cannot be sealed throw
    // store::RefusedError, a file that is no password file StoreError; the database that was
    // open stays open.
    void open(const QString& path) override;
    // The first master password is asked for here (VaultUnlocker::beginUnlock); open() takes
    // its key, and openAtStartUp() a cancel, which leaves the passwords locked.
    void beginOpen(const QString& path) override;
    void openAtStartUp(const QString& path) override;
    // Shows AddPass, or brings the open one forward with its contents kept.
    void add() override;
    // DeletePassword; the deleted row can be brought back.
    void deleteCurrent() override;
    void refresh() override;
    void importLogins() override;
    void exportLogins() override;
    QString siteText() const override;
    void setStatusReporter(StatusReporter reporter) override { m_report = std::move(reporter); }

    void copyUserName() override;
    void copyPassword() override;
    bool isLocked() const override { return m_lockedFile.has_value(); }
    // Saves what was typed first; a refused save keeps the passwords open (the reason told).
    void lock() override;
    void unlock() override;
    void changeMasterPassword() override;
    void undoDelete() override;
    void showLoginsOf(const QString& siteName, const QString& address) override;
    void findLogin() override;
    // A log-in is found again in the new copy by its site and user; a filter of the log-ins
    // shown (Log-ins of This Site, Find Log-in) ends, as the new copy's rows are others. A
    // Lock stays a Lock: the locked tab holds no file, and Unlock opens the new copy.
    bool followReplacedFile() override;
    // The conflict copies of the open file, merged while the passwords are unlocked; those
    // that wait for the unlock are merged by it, which tells what came in on the status line.
    ConflictMerge::Outcome mergeConflictCopies() override;
    // Merge Database with a copy of a password file; refused while the passwords are locked.
    std::optional<store::MergeReport> mergeLoginFile(const QString& copy) override;

    // The open Add Password dialog, or null.
    passwords::AddPasswordDialog* addDialog() const { return m_addPass; }
    // The Find Log-in dialog once it was made, or null.
    passwords::FindLoginDialog* findDialog() const { return m_findLogin; }
    passwords::RevealToggle* passwordReveal() const { return m_passwordReveal; }
    passwords::SecretClipboard& clipboard() { return *m_clipboard; }
    passwords::IdleTimer& idleTimer() { return *m_idle; }
    // What gives every file opened here its key.
    passwords::VaultUnlocker& unlocker() { return m_unlocker; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A log-in deleted in this run, as its file held it.
    struct DeletedLogin
    {
        QString file;
        store::RowCopy row;
    };
    // What the tab shows when it shows some of the log-ins only: those of a site (Log-ins of
    // This Site) or those that contain a text (Find Log-in).
    struct LoginFilter
    {
        QString siteName;
        QString address;
        // Find Log-in's text; empty for a site's log-ins.
        QString text;
    };

    void addEntry(passwords::AddPasswordDialog& dialog);
    // After the navigator has shown a record (or none): what the boxes allow and the note say.
    void entryShown();
    bool hasEntry() const;
    QWidget* dialogParent() const;
    // over: see StatusReporter.
    void report(const QString& text, const QString& over = QString()) const;
    // Reports a copy to the clipboard, to be followed by word of its clearing.
    void reportCopy(const QString& text);
    // True, and the user told, while the passwords are locked.
    bool refuseWhileLocked() const;
    void copyField(QLineEdit* box, const QString& copiedText, const QString& nothingText);
    // What is copied or cut from a password box shown in the clear.
    void copySecret(const QString& text);
    qint64 clearSeconds() const;
    // The key is gone and the file closed: the tab shows it and waits for Unlock.
    void showLocked(const QString& path);
    // Runs a source over the password table and makes its first entry current; false (and told) on
    // failure.
    bool showSource(const store::RecordSource& source);
    bool applyFilter(const LoginFilter& filter);
    // The log-ins the filter keeps; null, and the user told, when the file cannot be read.
    std::optional<std::vector<qint64>> filteredRows(const LoginFilter& filter);
    bool showFiltered(const LoginFilter& filter, const std::vector<qint64>& rowIds);
    // What the note above the boxes says of the filter, shown; nothing without one.
    void showFilterNote();
    // Find in the Find Log-in dialog.
    void find(passwords::FindLoginDialog& dialog);
    // After Undo Delete: the log-in brought back becomes the current one.
    void showBroughtBack(qint64 rowId);
    // False when the log-ins shown do not hold it.
    bool moveToLogin(qint64 rowId);
    void clearFilter();
    QString currentFile() const;

    platform::Desktop& m_desktop;
    passwords::VaultUnlocker m_unlocker;
    passwords::LoginMerge m_merge;
    std::function<bool()> m_alwaysOnTop;
    passwords::PasswordTimings m_timings;
    StatusReporter m_report;
    QWidget* m_page = nullptr;
    QLineEdit* m_siteBox = nullptr;
    QLineEdit* m_userBox = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    passwords::RevealToggle* m_passwordReveal = nullptr;
    QLabel* m_unreadable = nullptr;
    QLabel* m_filterNote = nullptr;
    QLabel* m_lockedNote = nullptr;
    QPushButton* m_unlockButton = nullptr;
    store::RecordNavigator* m_loginsNavigator = nullptr;
    QPointer<passwords::AddPasswordDialog> m_addPass;
    QPointer<passwords::FindLoginDialog> m_findLogin;
    passwords::LoginCommands* m_loginCommands = nullptr;
    passwords::SecretClipboard* m_clipboard = nullptr;
    // What the status line was told of the last copy, until it is cleared.
    QString m_copyReport;
    passwords::IdleTimer* m_idle = nullptr;
    // The file whose key was forgotten, while the passwords are locked.
    std::optional<QString> m_lockedFile;
    std::optional<LoginFilter> m_filter;
    std::vector<DeletedLogin> m_deleted;
};
