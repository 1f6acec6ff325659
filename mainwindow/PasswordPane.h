#pragma once

#include "ConflictMerge.h"
#include "Merge.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace store {
class RecordNavigator;
}

// The password list on the Passwords tab, as the main window sees it. The full edition's
// password subsystem provides it; the main window knows no more of passwords than this.
class PasswordPane
{
public:
    virtual ~PasswordPane() = default;
    // Places its controls (labels, Text5 to Text7, Data2) on the tab's page.
    virtual void build(QWidget* page) = 0;
    virtual store::RecordNavigator& navigator() = 0;
    // Opens a password database into Data2 with the source "PASS"; throws store::StoreError.
    virtual void open(const QString& path) = 0;
    // Begins opening a password database that open() will then be given: asks for its master
    // password now and derives the key in the background, so that the caller can read its
    // other files meanwhile. Throws store::StoreError as open() would; open() (or
    // openAtStartUp()) does the rest.
    virtual void beginOpen(const QString& path) { (void)path; }
    // Add on the Passwords tab: shows the Add Password dialog.
    virtual void add() = 0;
    // Delete on the Passwords tab.
    virtual void deleteCurrent() = 0;
    // Refresh Database on the Passwords tab.
    virtual void refresh() = 0;
    // The File menu's Import Log-ins (CSV) and Export Log-ins (CSV).
    virtual void importLogins() = 0;
    virtual void exportLogins() = 0;
    // The text of the Site field, for the Delete hint.
    virtual QString siteText() const = 0;

    // What the pane tells the user on the status line; the window hands it in once. With a
    // second text, the line is written only while it still shows that one: a later word on
    // something done since is not overwritten.
    using StatusReporter = std::function<void(const QString& text, const QString& over)>;
    virtual void setStatusReporter(StatusReporter reporter) = 0;
    // Opens pass.mdb at start-up as open() does, except that a master password the user
    // cancels (here or in beginOpen()) leaves the passwords locked instead of failing.
    virtual void openAtStartUp(const QString& path) = 0;
    // Copy User Name and Copy Password: the current log-in's field onto the clipboard.
    virtual void copyUserName() = 0;
    virtual void copyPassword() = 0;
    // Lock forgets the key of the passwords; unlock asks for the master password again.
    virtual bool isLocked() const = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual void changeMasterPassword() = 0;
    // Undo Delete on the Passwords tab: the log-in deleted last comes back.
    virtual void undoDelete() = 0;
    // Log-ins of This Site: only the log-ins of the site with this name and address.
    virtual void showLoginsOf(const QString& siteName, const QString& address) = 0;
    // Find Log-in: asks for a text and shows only the log-ins whose site or user name holds it.
    virtual void findLogin() = 0;
    // Before a command and when the data folder changed: when a sync program has replaced the
    // password file open, opens the new copy (store::RecordNavigator::followReplacedFile), with
    // its key asked for only when it is another than the one held; a cancel leaves the
    // passwords locked. True when the pane now shows another file or is locked; throws
    // store::StoreError when the new copy cannot be read (the old one stays open).
    virtual bool followReplacedFile() { return false; }

    // Merges the conflict copies of the open password file (see ConflictMerge.h) and tells how
    // many changes came in and from how many copies; while the passwords are locked they wait,
    // and are merged once the passwords are unlocked (told then through the status reporter).
    virtual ConflictMerge::Outcome mergeConflictCopies() { return {}; }
    // Merge Database with a copy of a password file: merged into the open one, its passwords
    // sealed under this file's key; nullopt when nothing was merged (cancelled, or told why).
    virtual std::optional<store::MergeReport> mergeLoginFile(const QString& copy)
    {
        (void)copy;
        return std::nullopt;
    }
};
