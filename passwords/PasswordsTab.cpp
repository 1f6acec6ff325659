#include "PasswordsTab.h"

#include "AddPasswordDialog.h"
#include "CopyMerge.h"
#include "Desktop.h"
#include "FindLoginDialog.h"
#include "IdleTimer.h"
#include "LoginCommands.h"
#include "RecordNavigator.h"
#include "RevealToggle.h"
#include "Schema.h"
#include "SiteLogins.h"
#include "Twips.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <utility>

using passwords::AddPasswordDialog;
using passwords::Vault;
using store::StoreError;

namespace {

store::RecordSource passTable()
{
    return store::RecordSource::fromTable(store::schema::PasswordTable);
}

QString lockedText()
{
    return QObject::tr("The passwords are locked. Ctrl+L unlocks them.");
}

} // namespace

PasswordsTab::PasswordsTab(platform::Desktop& desktop,
                           std::unique_ptr<passwords::MasterPasswordPrompt> prompt,
                           std::function<bool()> alwaysOnTop, Vault::Limits newVaultLimits,
                           passwords::PasswordTimings timings, QObject* parent)
    : QObject(parent), m_desktop(desktop),
      m_unlocker(desktop, std::move(prompt), newVaultLimits, [this] { return dialogParent(); }),
      m_merge(desktop, m_unlocker, [this] { return dialogParent(); }),
      m_alwaysOnTop(std::move(alwaysOnTop)), m_timings(std::move(timings))
{
    m_clipboard = new passwords::SecretClipboard(m_timings.clipboardClear, m_timings.clock, this);
    // "…is cleared in 10 s." would still be on the line after the clearing.
    connect(m_clipboard, &passwords::SecretClipboard::cleared, this, [this] {
        report(tr("The clipboard was cleared."), std::exchange(m_copyReport, QString()));
    });
    m_idle = new passwords::IdleTimer(
        m_timings.idleLock, [this] { lock(); }, this);
}

PasswordsTab::~PasswordsTab() = default;

void PasswordsTab::build(QWidget* page)
{
    m_page = page;
    auto label = [page](const char* name, const QString& text, int l, int t, int w, int h) {
        auto* l1 = new QLabel(text, page);
        l1->setObjectName(QString::fromLatin1(name));
        l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        twips::place(l1, l, t, w, h);
        return l1;
    };
    auto box = [this, page](const char* name, const QString& accessible, int l, int t, int w,
                            int h) {
        auto* b = new QLineEdit(page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(accessible);
        twips::place(b, l, t, w, h);
        b->installEventFilter(this);
        return b;
    };
    QLabel* site = label("Label1", QStringLiteral("Site"), 1320, 840, 615, 255);
    QPalette darkGrey = site->palette();
    darkGrey.setColor(QPalette::WindowText, QColor(0x40, 0x40, 0x40));
    site->setPalette(darkGrey);
    m_siteBox = box("Text5", tr("Log-in site"), 2040, 720, 3495, 375);
    label("Label2", QStringLiteral("User Name"), 840, 1440, 1095, 255);
    m_userBox = box("Text6", tr("User name"), 2040, 1320, 3495, 375);
    label("Label3", QStringLiteral("Password"), 840, 2040, 1095, 255);
    m_passwordBox = box("Text7", tr("Password"), 2040, 1920, 3495, 375);
    m_passwordReveal = new passwords::RevealToggle(m_passwordBox);
    m_passwordReveal->setCopier([this](const QString& text) { copySecret(text); });
    m_loginsNavigator = new store::RecordNavigator(page);
    m_loginsNavigator->setObjectName(QStringLiteral("Data2"));
    twips::place(m_loginsNavigator, 2040, 2520, 3495, 300);
    m_loginCommands = new passwords::LoginCommands(m_desktop, *m_loginsNavigator, this);

    // Told on the tab rather than in a message box: the entry can still be looked at, and
    // stepping through the list must not stop at every such entry.
    m_unreadable = new QLabel(page);
    m_unreadable->setObjectName(QStringLiteral("Unreadable"));
    m_unreadable->setTextFormat(Qt::PlainText);
    m_unreadable->setWordWrap(true);
    m_unreadable->setAlignment(Qt::AlignCenter);
    QPalette warning = m_unreadable->palette();
    warning.setColor(QPalette::WindowText, QColor(160, 0, 0));
    m_unreadable->setPalette(warning);
    m_unreadable->setText(tr("The stored password of this entry cannot be read. Typing a new "
                             "one replaces it."));
    twips::place(m_unreadable, 840, 2850, 4695, 420);
    m_unreadable->hide();

    // Above the boxes, while the tab shows one site's log-ins only.
    m_filterNote = new QLabel(page);
    m_filterNote->setObjectName(QStringLiteral("Filter"));
    m_filterNote->setTextFormat(Qt::PlainText);
    m_filterNote->setAlignment(Qt::AlignCenter);
    twips::place(m_filterNote, 840, 375, 4695, 285);
    m_filterNote->hide();

    // Where the unreadable note stands otherwise: a locked tab has no entry to tell about.
    m_lockedNote = new QLabel(tr("The passwords are locked."), page);
    m_lockedNote->setObjectName(QStringLiteral("Locked"));
    m_lockedNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips::place(m_lockedNote, 840, 2910, 3015, 375);
    m_lockedNote->hide();
    m_unlockButton = new QPushButton(tr("&Unlock"), page);
    m_unlockButton->setObjectName(QStringLiteral("Unlock"));
    m_unlockButton->setToolTip(
        tr("Type the master password to show the passwords again (%1)")
            .arg(QKeySequence(Qt::CTRL | Qt::Key_L).toString(QKeySequence::NativeText)));
    twips::place(m_unlockButton, 3975, 2880, 1560, 435);
    m_unlockButton->hide();
    connect(m_unlockButton, &QPushButton::clicked, this, &PasswordsTab::unlock);

    m_loginsNavigator->bind(m_siteBox, store::schema::LoginSite);
    m_loginsNavigator->bind(m_userBox, store::schema::LoginUser);
    m_loginsNavigator->bind(m_passwordBox, store::schema::LoginPassword);
    m_loginsNavigator->setDatabasePreparer(
        [this](store::Database& database) { m_unlocker.prepare(database); });
    m_loginsNavigator->setRecordKey({store::schema::LoginSite, store::schema::LoginUser});
    // A new copy of the file open, from a sync program: its vault holds the key held already
    // unless the master password was changed where it came from; then it is asked for as at
    // start-up.
    m_loginsNavigator->setFollowPreparer([this](store::Database& database) {
        std::shared_ptr<passwords::Vault> vault = m_unlocker.openVaultFor(database);
        if (!vault) {
            vault = m_unlocker.unlock(database);
        }
        if (!vault) {
            throw passwords::MasterPasswordCancelled(tr("The passwords stay locked."));
        }
        m_unlocker.install(database, vault);
    });
    connect(m_loginsNavigator, &store::RecordNavigator::reposition, this,
            &PasswordsTab::entryShown);
    connect(m_loginsNavigator, &store::RecordNavigator::fieldUnreadable, this,
            [this](const QString& field) {
                if (field.compare(store::schema::LoginPassword, Qt::CaseInsensitive) == 0) {
                    m_unreadable->show();
                }
            });
    connect(m_loginsNavigator, &store::RecordNavigator::saveFailed, this,
            [this](const QString& text, bool changedElsewhere) {
                m_desktop.messageBox(
                    m_page->window(),
                    changedElsewhere
                        ? text
                        : QStringLiteral("The change could not be saved.\n%1").arg(text),
                    platform::Style::Exclamation);
            });
    // A log-in deleted by another program while it was edited here: one question, after which
    // the edit is settled. Added again, it is a new log-in, its password sealed as any other.
    connect(m_loginsNavigator, &store::RecordNavigator::recordGone, this,
            [this](store::RecordGoneEvent& event) {
                event.addAgain =
                    m_desktop.messageBox(m_page->window(),
                                         QStringLiteral("The change could not be saved.\n%1\n\n"
                                                        "Add it again as a new log-in?")
                                             .arg(event.text),
                                         platform::Style::YesNo | platform::Style::Exclamation) ==
                    platform::Answer::Yes;
            });
    connect(m_loginsNavigator, &store::RecordNavigator::addAgainFailed, this,
            [this](const QString& text) {
                m_desktop.messageBox(m_page->window(),
                                     QStringLiteral("The log-in could not be added.\n%1").arg(text),
                                     platform::Style::Exclamation);
            });
    connect(m_loginsNavigator, &store::RecordNavigator::moveFailed, this,
            [this](const QString& text) {
                m_desktop.messageBox(m_page->window(), text, platform::Style::Exclamation);
            });
    entryShown();
}

QWidget* PasswordsTab::dialogParent() const
{
    // Before start-up has shown the main window, the prompt stands on its own on the screen.
    QWidget* window = m_page ? m_page->window() : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

void PasswordsTab::beginOpen(const QString& path)
{
    m_unlocker.beginUnlock(path);
}

void PasswordsTab::open(const QString& path)
{
    // A refused file leaves the navigator on the file it had open, so that a later Refresh
    // stays on that file without asking for a master password.
    m_loginsNavigator->openSource(path, passTable());
    m_lockedFile.reset();
    clearFilter();
    entryShown();
}

void PasswordsTab::openAtStartUp(const QString& path)
{
    if (m_unlocker.cancelledAtStart(path)) {
        showLocked(path);
        return;
    }
    try {
        open(path);
    } catch (const passwords::MasterPasswordCancelled&) {
        showLocked(path);
    }
}

void PasswordsTab::add()
{
    // A new log-in is sealed with the key, so the passwords are opened first.
    if (isLocked()) {
        unlock();
        if (isLocked()) {
            return;
        }
    }
    if (!m_addPass) {
        m_addPass = new AddPasswordDialog([this](AddPasswordDialog& dialog) { addEntry(dialog); },
                                          m_page ? m_page->window() : nullptr);
        m_addPass->reveal()->setCopier([this](const QString& text) { copySecret(text); });
        if (m_alwaysOnTop && m_alwaysOnTop()) {
            m_desktop.setTopmost(m_addPass, true);
        }
    }
    m_addPass->show();
    m_addPass->raise();
    m_addPass->activateWindow();
}

void PasswordsTab::addEntry(AddPasswordDialog& dialog)
{
    if (dialog.siteText().isEmpty() || dialog.userText().isEmpty() ||
        dialog.passwordText().isEmpty()) {
        m_desktop.messageBox(&dialog,
                             QStringLiteral("You must enter all of the required information"),
                             platform::Style::Exclamation, QStringLiteral("Empty"));
        dialog.clearSite();
        return;
    }
    try {
        store::Recordset& rs = m_loginsNavigator->recordset();
        rs.addNew();
        if (rs.editMode() != store::EditMode::AddNew) {
            // Leaving the entry shown failed (saveFailed has told why). Nothing is added, so
            // that the new log-in can never be written over that entry.
            return;
        }
        try {
            rs.setValue(store::schema::LoginSite, dialog.siteText());
            rs.setValue(store::schema::LoginUser, dialog.userText());
            rs.setValue(store::schema::LoginPassword, dialog.passwordText());
            rs.update();
        } catch (const StoreError&) {
            // The entry that was shown comes back; the dialog keeps what was typed.
            rs.cancelUpdate();
            m_loginsNavigator->showCurrent();
            entryShown();
            throw;
        }
    } catch (const StoreError& e) {
        m_desktop.messageBox(&dialog,
                             QStringLiteral("The log-in could not be added.\n%1").arg(e.text()),
                             platform::Style::Exclamation);
        return;
    }
    clearFilter();
    m_loginsNavigator->setRecordSource(passTable());
    try {
        m_loginsNavigator->refresh();
    } catch (const StoreError& e) {
        m_desktop.messageBox(&dialog, e.text(), platform::Style::Exclamation);
    }
    dialog.close();
}

bool PasswordsTab::hasEntry() const
{
    if (!m_loginsNavigator->hasRecordset()) {
        return false;
    }
    const store::Recordset& rs = m_loginsNavigator->recordset();
    return rs.hasCurrent() || rs.editMode() == store::EditMode::AddNew;
}

void PasswordsTab::deleteCurrent()
{
    if (refuseWhileLocked()) {
        return;
    }
    // After the last entry was deleted no entry is current and the boxes are empty; a further
    // Delete is then told there is nothing, as on an empty table.
    if (m_siteBox->text().isEmpty() || !m_loginsNavigator->hasRecordset() ||
        !m_loginsNavigator->recordset().hasCurrent()) {
        m_desktop.messageBox(m_page->window(), QStringLiteral("No Password to Delete!"),
                             platform::Style::Exclamation, QStringLiteral("Nothing"));
        return;
    }
    // What was typed is saved first, as leaving the entry for the delete would save it, so
    // that the row kept for Undo Delete is the one deleted. A refused save has been told and
    // keeps the entry.
    if (!m_loginsNavigator->saveEdits()) {
        return;
    }
    try {
        store::Recordset& rs = m_loginsNavigator->recordset();
        store::RowCopy row = store::RowCopy::take(m_loginsNavigator->database(), rs.source().table,
                                                  rs.currentRowId());
        rs.remove();
        if (rs.hasCurrent()) {
            // The edit on the tab could not be saved on leaving the entry (saveFailed has told
            // why), so nothing was deleted.
            return;
        }
        m_deleted.push_back({currentFile(), std::move(row)});
        report(tr("Log-in deleted. Ctrl+Z brings it back."));
        showFilterNote();
        rs.moveNext();
    } catch (const StoreError& e) {
        m_desktop.messageBox(m_page->window(),
                             QStringLiteral("The log-in could not be deleted.\n%1").arg(e.text()),
                             platform::Style::Exclamation);
    }
}

void PasswordsTab::undoDelete()
{
    if (refuseWhileLocked()) {
        return;
    }
    const QString file = currentFile();
    auto newest = std::find_if(m_deleted.rbegin(), m_deleted.rend(),
                               [&file](const DeletedLogin& d) { return d.file == file; });
    if (file.isEmpty() || newest == m_deleted.rend()) {
        report(tr("There is no deleted log-in to bring back."));
        return;
    }
    if (!m_loginsNavigator->saveEdits()) {
        return;
    }
    qint64 rowId = 0;
    try {
        rowId = newest->row.restore(m_loginsNavigator->database());
    } catch (const StoreError& e) {
        m_desktop.messageBox(m_page->window(),
                             tr("The deleted log-in could not be brought back.\n%1").arg(e.text()),
                             platform::Style::Exclamation);
        return;
    }
    m_deleted.erase(std::next(newest).base());
    // The row is back in its file whatever is shown next.
    showBroughtBack(rowId);
    report(tr("Log-in brought back."));
}

void PasswordsTab::showBroughtBack(qint64 rowId)
{
    // Within the filter when it holds the log-in; one shown since the delete (another site's,
    // another text found) may not, and is then left for all the log-ins.
    if (m_filter) {
        if (!applyFilter(*m_filter) || moveToLogin(rowId)) {
            return;
        }
        clearFilter();
    }
    if (showSource(passTable())) {
        (void)moveToLogin(rowId);
    }
}

bool PasswordsTab::moveToLogin(qint64 rowId)
{
    try {
        return m_loginsNavigator->recordset().moveToRowId(rowId);
    } catch (const StoreError&) {
        // It stays on the first entry.
        return false;
    }
}

void PasswordsTab::refresh()
{
    if (refuseWhileLocked()) {
        return;
    }
    clearFilter();
    (void)showSource(passTable());
}

bool PasswordsTab::showSource(const store::RecordSource& source)
{
    m_loginsNavigator->setRecordSource(source);
    try {
        m_loginsNavigator->refresh();
    } catch (const store::SaveRefused&) {
        // The edit of the log-in shown stays; saveFailed has told why.
    } catch (const StoreError& e) {
        m_desktop.messageBox(m_page->window(), e.text(), platform::Style::Exclamation);
        return false;
    }
    return true;
}

QString PasswordsTab::siteText() const
{
    return m_siteBox->text();
}

void PasswordsTab::entryShown()
{
    // Without a current entry there is nothing to edit in place: what was typed could be saved
    // nowhere.
    const bool entry = hasEntry();
    const bool locked = isLocked();
    for (QLineEdit* box : {m_siteBox, m_userBox, m_passwordBox}) {
        box->setReadOnly(!entry);
        box->setEnabled(!locked);
    }
    m_loginsNavigator->setEnabled(!locked);
    m_lockedNote->setVisible(locked);
    m_unlockButton->setVisible(locked);
    // A password shown in the clear is masked again when another entry comes up.
    m_passwordReveal->setRevealed(false);
    bool unreadable = false;
    if (entry) {
        try {
            unreadable = m_loginsNavigator->recordset().isUnreadable(store::schema::LoginPassword);
        } catch (const StoreError&) {
            // The row went underneath; the boxes show empty and there is nothing to tell.
        }
    }
    m_unreadable->setVisible(unreadable);
}

bool PasswordsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click shows the dialog when one of the fields tested for the clicked one is empty.
        QList<QLineEdit*> tested;
        if (watched == m_siteBox) {
            tested = {m_siteBox};
        } else if (watched == m_userBox) {
            tested = {m_userBox, m_siteBox};
        } else if (watched == m_passwordBox) {
            tested = {m_userBox, m_siteBox, m_passwordBox};
        }
        for (QLineEdit* box : tested) {
            if (box->text().isEmpty()) {
                add();
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void PasswordsTab::importLogins()
{
    if (refuseWhileLocked()) {
        return;
    }
    m_loginCommands->importLogins();
}

void PasswordsTab::exportLogins()
{
    if (refuseWhileLocked()) {
        return;
    }
    m_loginCommands->exportLogins();
}

QString PasswordsTab::currentFile() const
{
    if (!m_loginsNavigator->hasRecordset()) {
        return QString();
    }
    const QString path = m_loginsNavigator->database().path();
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

void PasswordsTab::report(const QString& text, const QString& over) const
{
    if (m_report) {
        m_report(text, over);
    }
}

void PasswordsTab::reportCopy(const QString& text)
{
    m_copyReport = text;
    report(text);
}

bool PasswordsTab::refuseWhileLocked() const
{
    if (isLocked()) {
        report(lockedText());
    }
    return isLocked();
}

void PasswordsTab::copyField(QLineEdit* box, const QString& copiedText, const QString& nothingText)
{
    if (refuseWhileLocked()) {
        return;
    }
    // What the box holds is what the user sees (or would see, unmasked), an edit included.
    if (!hasEntry() || box->text().isEmpty()) {
        report(nothingText);
        return;
    }
    m_clipboard->copy(box->text());
    reportCopy(copiedText.arg(clearSeconds()));
}

qint64 PasswordsTab::clearSeconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(m_clipboard->clearAfter()).count();
}

void PasswordsTab::copySecret(const QString& text)
{
    m_clipboard->copy(text);
    reportCopy(tr("Password copied; the clipboard is cleared in %1 s.").arg(clearSeconds()));
}

void PasswordsTab::copyUserName()
{
    copyField(m_userBox, tr("User name copied; the clipboard is cleared in %1 s."),
              tr("There is no user name to copy."));
}

void PasswordsTab::copyPassword()
{
    copyField(m_passwordBox, tr("Password copied; the clipboard is cleared in %1 s."),
              tr("There is no password to copy."));
}

void PasswordsTab::lock()
{
    if (isLocked()) {
        return;
    }
    if (!m_loginsNavigator->hasRecordset()) {
        // No password file is open: there is no key to forget.
        return;
    }
    if (!m_loginsNavigator->saveEdits()) {
        return;
    }
    const QString path = m_loginsNavigator->database().path();
    if (m_addPass) {
        // A log-in half typed goes with the key: its password must not wait on the screen.
        m_addPass->passwordBox()->clear();
        m_addPass->close();
    }
    // Closing the file drops its codec, the one owner of the vault, which wipes the key.
    m_loginsNavigator->closeDatabase();
    showLocked(path);
    report(tr("The passwords are locked."));
}

bool PasswordsTab::followReplacedFile()
{
    if (isLocked() || !m_loginsNavigator->hasDatabase() ||
        !m_loginsNavigator->database().replacedOnDisk()) {
        return false;
    }
    const QString path = m_loginsNavigator->database().path();
    const store::RecordSource shown = m_loginsNavigator->recordSource();
    if (m_filter) {
        m_loginsNavigator->setRecordSource(passTable());
    }
    try {
        if (!m_loginsNavigator->followReplacedFile()) {
            m_loginsNavigator->setRecordSource(shown);
            return false;
        }
    } catch (const store::RefusedError& e) {
        // The new copy's master password was cancelled or never typed right: the passwords
        // are locked on it, and nothing is written into the old copy.
        if (m_addPass) {
            m_addPass->passwordBox()->clear();
            m_addPass->close();
        }
        m_loginsNavigator->discardDatabase();
        showLocked(path);
        if (dynamic_cast<const passwords::MasterPasswordCancelled*>(&e)) {
            report(tr("The passwords stay locked."));
        } else {
            m_desktop.messageBox(dialogParent(), e.text(), platform::Style::Exclamation);
        }
        return true;
    } catch (const StoreError&) {
        m_loginsNavigator->setRecordSource(shown);
        throw;
    }
    clearFilter();
    entryShown();
    return true;
}

void PasswordsTab::showLocked(const QString& path)
{
    m_lockedFile = path;
    m_loginsNavigator->setDatabaseName(path);
    m_loginsNavigator->setRecordSource(passTable());
    m_clipboard->clearNow();
    clearFilter();
    for (QLineEdit* box : {m_siteBox, m_userBox, m_passwordBox}) {
        box->clear();
    }
    entryShown();
}

void PasswordsTab::unlock()
{
    if (!isLocked()) {
        return;
    }
    const QString file = *m_lockedFile;
    try {
        open(file);
    } catch (const passwords::MasterPasswordCancelled&) {
        report(tr("The passwords stay locked."));
        return;
    } catch (const StoreError& e) {
        m_desktop.messageBox(dialogParent(), QStringLiteral("%1\n%2").arg(file, e.text()),
                             platform::Style::Exclamation);
        return;
    }
    // The conflict copies that waited for the key.
    const ConflictMerge::Outcome merged = mergeConflictCopies();
    report(copymerge::merged(merged.changes, merged.copies));
}

ConflictMerge::Outcome PasswordsTab::mergeConflictCopies()
{
    if (isLocked() || !m_loginsNavigator->hasRecordset()) {
        return {};
    }
    const ConflictMerge::Outcome outcome =
        m_merge.mergeConflictCopies(m_loginsNavigator->database());
    if (outcome.changes > 0) {
        clearFilter();
        (void)showSource(passTable());
    }
    return outcome;
}

std::optional<store::MergeReport> PasswordsTab::mergeLoginFile(const QString& copy)
{
    if (refuseWhileLocked()) {
        return std::nullopt;
    }
    if (!m_loginsNavigator->hasRecordset()) {
        m_desktop.messageBox(m_page->window(), tr("No password file is open."),
                             platform::Style::Exclamation, copymerge::Title);
        return std::nullopt;
    }
    // What was typed is saved first, as on any move; a refused save has told why.
    if (!m_loginsNavigator->saveEdits()) {
        return std::nullopt;
    }
    std::optional<store::MergeReport> report =
        m_merge.mergeCopy(m_loginsNavigator->database(), copy);
    if (report && !report->unchanged()) {
        clearFilter();
        (void)showSource(passTable());
    }
    return report;
}

void PasswordsTab::changeMasterPassword()
{
    if (isLocked()) {
        m_desktop.messageBox(m_page->window(),
                             tr("The passwords are locked. Unlock them first (Ctrl+L)."),
                             platform::Style::Exclamation, passwords::VaultUnlocker::changeTitle());
        return;
    }
    if (!m_loginsNavigator->hasRecordset()) {
        m_desktop.messageBox(m_page->window(), tr("No password file is open."),
                             platform::Style::Exclamation, passwords::VaultUnlocker::changeTitle());
        return;
    }
    if (m_unlocker.changeMasterPassword(m_loginsNavigator->database(), m_page->window())) {
        report(tr("The master password was changed."));
    }
}

void PasswordsTab::showLoginsOf(const QString& siteName, const QString& address)
{
    if (refuseWhileLocked() || !m_loginsNavigator->hasRecordset()) {
        return;
    }
    if (!m_loginsNavigator->saveEdits()) {
        return;
    }
    if (applyFilter({siteName, address, {}}) && !m_loginsNavigator->recordset().hasCurrent()) {
        report(tr("No log-in of %1 was found.").arg(siteName));
    }
}

void PasswordsTab::findLogin()
{
    if (refuseWhileLocked() || !m_loginsNavigator->hasRecordset()) {
        return;
    }
    if (!m_findLogin) {
        m_findLogin = new passwords::FindLoginDialog(
            [this](passwords::FindLoginDialog& dialog) { find(dialog); },
            m_page ? m_page->window() : nullptr);
        if (m_alwaysOnTop && m_alwaysOnTop()) {
            m_desktop.setTopmost(m_findLogin, true);
        }
    }
    m_findLogin->showForTyping();
}

void PasswordsTab::find(passwords::FindLoginDialog& dialog)
{
    if (refuseWhileLocked() || !m_loginsNavigator->hasRecordset()) {
        dialog.hide();
        return;
    }
    if (!m_loginsNavigator->saveEdits()) {
        return;
    }
    // Nothing to look for finds every log-in, as Refresh shows them.
    if (dialog.text().isEmpty()) {
        clearFilter();
        if (showSource(passTable())) {
            dialog.hide();
        }
        return;
    }
    const LoginFilter filter{{}, {}, dialog.text()};
    const std::optional<std::vector<qint64>> rowIds = filteredRows(filter);
    if (!rowIds) {
        return;
    }
    // The tab keeps what it shows, and the dialog its text to be typed again.
    if (rowIds->empty()) {
        dialog.tell(tr("No log-in has this text in its site or user name."));
        return;
    }
    if (showFiltered(filter, *rowIds)) {
        dialog.hide();
    }
}

bool PasswordsTab::applyFilter(const LoginFilter& filter)
{
    const std::optional<std::vector<qint64>> rowIds = filteredRows(filter);
    return rowIds && showFiltered(filter, *rowIds);
}

std::optional<std::vector<qint64>> PasswordsTab::filteredRows(const LoginFilter& filter)
{
    try {
        store::Database& database = m_loginsNavigator->database();
        if (filter.text.isEmpty()) {
            return passwords::SiteLogins(filter.siteName, filter.address).rowIdsIn(database);
        }
        return passwords::LoginsContaining(filter.text).rowIdsIn(database);
    } catch (const StoreError& e) {
        m_desktop.messageBox(m_page->window(), e.text(), platform::Style::Exclamation);
        return std::nullopt;
    }
}

bool PasswordsTab::showFiltered(const LoginFilter& filter, const std::vector<qint64>& rowIds)
{
    if (!showSource(store::RecordSource::withRowIds(store::schema::PasswordTable, rowIds))) {
        return false;
    }
    m_filter = filter;
    showFilterNote();
    return true;
}

void PasswordsTab::showFilterNote()
{
    if (!m_filter) {
        return;
    }
    if (m_filter->text.isEmpty()) {
        m_filterNote->setText(tr("Showing the log-ins of %1").arg(m_filter->siteName));
    } else {
        try {
            m_filterNote->setText(tr("Showing %1 of %2 log-ins")
                                      .arg(m_loginsNavigator->recordset().recordCount())
                                      .arg(passwords::loginCount(m_loginsNavigator->database())));
        } catch (const StoreError&) {
            // The file cannot be read now; the note keeps the counts it had.
        }
    }
    m_filterNote->show();
}

void PasswordsTab::clearFilter()
{
    m_filter.reset();
    if (m_filterNote) {
        m_filterNote->hide();
        m_filterNote->clear();
    }
}
