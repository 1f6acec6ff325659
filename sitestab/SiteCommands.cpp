#include "SiteCommands.h"

#include "AddSiteDialog.h"
#include "Desktop.h"
#include "FullLayouts.h"
#include "RecordNavigator.h"
#include "RowCopy.h"
#include "Schema.h"
#include "SearchDialog.h"
#include "SiteDirectory.h"
#include "SiteHost.h"
#include "SiteList.h"
#include "SiteSteps.h"
#include "SiteTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <algorithm>

using platform::Style;
using store::StoreError;

namespace {

// Whether a file is one a navigator of the window holds open now, as the sites or the
// passwords database.
bool isOpenDatabase(QWidget* window, store::RecordNavigator& sitesNavigator, const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        return false;
    }
    QList<store::RecordNavigator*> navigators = window->findChildren<store::RecordNavigator*>();
    if (!navigators.contains(&sitesNavigator)) {
        navigators << &sitesNavigator;
    }
    for (store::RecordNavigator* navigator : navigators) {
        if (navigator->hasDatabase() &&
            QFileInfo(navigator->database().path()).canonicalFilePath() == target) {
            return true;
        }
    }
    return false;
}

// Copies a file over another through a temporary file, so that a failed copy leaves the
// target as it was.
bool copyFile(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    QSaveFile target(to);
    // The template holds a password table too: what the copy may come to hold is the owner's
    // alone from the start.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!target.open(QIODevice::WriteOnly) || !target.setPermissions(ownerOnly)) {
        *error = target.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            *error = chunk.isEmpty() ? source.errorString() : target.errorString();
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit()) {
        *error = target.errorString();
        return false;
    }
    return true;
}

} // namespace

SiteCommands::SiteCommands(SiteDirectory& sites, OpenOtherDatabase openOther, QObject* parent)
    : QObject(parent), m_sites(sites), m_openOther(std::move(openOther))
{
}

SiteCommands::~SiteCommands() = default;

AddSiteDialog* SiteCommands::addBox() const
{
    return m_addBox;
}
SearchDialog* SiteCommands::searchDialog() const
{
    return m_search;
}

void SiteCommands::addSite()
{
    sitesteps::showAddSiteDialog(m_addBox, m_sites.host(), fulllayout::AddBox,
                                 [this](AddSiteDialog& dialog) { add(dialog); });
}

void SiteCommands::nameBoxClicked()
{
    if (m_sites.controls().nameBox->text().isEmpty()) {
        addSite();
    }
}

void SiteCommands::add(AddSiteDialog& dialog)
{
    SiteHost& host = m_sites.host();
    store::RecordNavigator& sitesNavigator = m_sites.navigator();
    // What was typed in the main window is saved before the scan leaves the record; a refusal
    // has been told once and ends the command, the dialog keeping what was typed in it.
    if (!sitesNavigator.saveEdits()) {
        return;
    }
    SuspendSyncGuard hold(m_sites.sync());
    if (!sitesteps::checkApostrophe(host, dialog)) {
        return;
    }
    const QString name = dialog.nameText();
    // The scan walks the records with the list held still; an empty table has nothing to scan.
    if (sitesteps::moveToFirst(sitesNavigator) &&
        sitesteps::scanForDuplicate(sitesNavigator, name)) {
        sitesteps::addFailureTail(host, dialog, sitetext::DuplicateText, sitetext::DuplicateTitle);
        return;
    }
    if (!sitesteps::insertSite(host, sitesNavigator, dialog)) {
        return;
    }
    sitesteps::captionFromCurrent(host, sitesNavigator);
    hold.release();
    // The selection stays where it was; the new site is not made current. The file took the
    // name as one no other site has.
    m_sites.list().append(name, true);
    dialog.close();
}

void SiteCommands::deleteSite()
{
    SiteHost& host = m_sites.host();
    store::RecordNavigator& sitesNavigator = m_sites.navigator();
    // With no stored record current (an empty table, or a new record not saved yet) there is
    // nothing to delete.
    if (!sitesNavigator.hasRecordset() || !sitesNavigator.recordset().hasCurrent() ||
        sitesNavigator.editMode() == store::EditMode::AddNew) {
        return;
    }
    if (!sitesteps::confirmDelete(host, m_sites.controls().nameBox->text())) {
        return;
    }
    store::Recordset& rs = sitesNavigator.recordset();
    SuspendSyncGuard hold(m_sites.sync());
    // What was typed is saved first, as leaving the record for the delete would save it, so
    // that the name read next is the one the deleted record has. A refused save has been told
    // and keeps the record.
    if (!sitesNavigator.saveEdits()) {
        return;
    }
    const std::optional<store::Value> storedName = sitesteps::currentName(sitesNavigator);
    const int deletedAt = int(rs.position());
    std::optional<store::RowCopy> row;
    try {
        // The whole row as the file holds it, for Undo Delete.
        row = store::RowCopy::take(sitesNavigator.database(), rs.source().table, rs.currentRowId());
        rs.remove();
    } catch (const StoreError& e) {
        hold.release();
        host.desktop().messageBox(host.window(), sitetext::DeleteFailed + QChar(10) + e.text(),
                                  Style::Exclamation);
        return;
    }
    if (rs.hasCurrent()) {
        // The record was not left, so it was not deleted.
        return;
    }
    m_deleted.push_back({openFile(), std::move(*row)});
    (void)sitesteps::reload(sitesNavigator, sitesteps::siteTable());
    sitesteps::captionFromCurrent(host, sitesNavigator);
    hold.release();

    SiteList& list = m_sites.list();
    if (const store::Value name = storedName.value_or(store::Value())) {
        list.removeAt(list.firstIndexOf(*name, deletedAt));
    }
    list.select(-1);

    SuspendSyncGuard holdForMove(m_sites.sync());
    try {
        store::Recordset& now = sitesNavigator.recordset();
        if (now.recordCount() > 0) {
            now.moveNext();
            if (now.eof()) {
                now.movePrevious();
            }
        }
    } catch (const StoreError&) {
        // The table was emptied, or the reload failed: there is no record to move to.
    }
    host.showStatus(tr("Site deleted. Ctrl+Z brings it back."));
}

QString SiteCommands::openFile()
{
    try {
        const QString path = m_sites.navigator().database().path();
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? path : canonical;
    } catch (const StoreError&) {
        return QString();
    }
}

void SiteCommands::undoDelete()
{
    SiteHost& host = m_sites.host();
    store::RecordNavigator& sitesNavigator = m_sites.navigator();
    const QString file = openFile();
    auto newest = std::find_if(m_deleted.rbegin(), m_deleted.rend(),
                               [&file](const DeletedSite& d) { return d.file == file; });
    if (file.isEmpty() || newest == m_deleted.rend() || !sitesNavigator.hasRecordset()) {
        host.showStatus(tr("There is no deleted site to bring back."));
        return;
    }
    // What was typed is saved first, so that the name test below sees the table as it will be.
    if (!sitesNavigator.saveEdits()) {
        return;
    }
    const store::Value name = newest->row.text(QStringLiteral("Name"));
    qint64 rowId = 0;
    try {
        // Names stay unique: a site added since under the same name keeps it, and the deleted
        // one waits until that one is renamed or deleted.
        if (sitesNavigator.recordset().isTaken(QStringLiteral("Name"), name)) {
            host.desktop().messageBox(
                host.window(),
                tr("The deleted site %1 cannot be brought back: a site of that name, in the same "
                   "or other letter case, is in the table already.")
                    .arg(name.value_or(QString())),
                Style::Exclamation);
            return;
        }
        rowId = newest->row.restore(sitesNavigator.database());
    } catch (const StoreError& e) {
        host.desktop().messageBox(
            host.window(), tr("The deleted site could not be brought back.\n%1").arg(e.text()),
            Style::Exclamation);
        return;
    }
    m_deleted.erase(std::next(newest).base());
    // The list follows the table's order, in which the site has its old place again.
    {
        SuspendSyncGuard hold(m_sites.sync());
        if (!sitesteps::reload(sitesNavigator, sitesteps::siteTable())) {
            return;
        }
        replaceList();
    }
    try {
        (void)sitesNavigator.recordset().moveToRowId(rowId);
    } catch (const StoreError&) {
        // The first site stays current.
    }
    host.showStatus(tr("Site brought back."));
}

void SiteCommands::search()
{
    sitesteps::showSearchDialog(m_search, m_sites.host(), fulllayout::SEngine,
                                [this](SearchDialog& dialog) { find(dialog); });
    // Once the window is up, the names are read for Find to search in memory, while the user
    // types what to look for.
    QTimer::singleShot(0, this, [this] {
        store::RecordNavigator& data1 = m_sites.navigator();
        try {
            if (data1.hasRecordset()) {
                data1.database().keepForSearch(store::schema::SiteTable);
            }
        } catch (const StoreError&) {
            // Find reads the file itself then.
        }
    });
}

void SiteCommands::find(SearchDialog& dialog)
{
    SiteHost& host = m_sites.host();
    store::RecordNavigator& sitesNavigator = m_sites.navigator();
    // The search reloads the sites: an edit the store refuses ends it, kept on screen.
    if (!sitesNavigator.saveEdits()) {
        return;
    }
    if (!sitesteps::beginFind(host, dialog)) {
        return;
    }
    SuspendSyncGuard hold(m_sites.sync());
    if (!sitesteps::reload(sitesNavigator, sitesteps::searchSource(dialog.searchText())) ||
        !sitesNavigator.recordset().hasCurrent()) {
        hold.release();
        sitesteps::findFailed(host, sitesNavigator, dialog);
        return;
    }
    // The found record is reached again by its row id in the whole table: a list position
    // is no table position once a record without a name stands before it.
    const qint64 found = sitesNavigator.recordset().currentRowId();
    hold.release();
    if (!sitesteps::reload(sitesNavigator, sitesteps::siteTable())) {
        sitesteps::findFailed(host, sitesNavigator, dialog);
        return;
    }
    try {
        (void)sitesNavigator.recordset().moveToRowId(found);
    } catch (const StoreError&) {
        // The table has just been reloaded; the first site stays current.
    }
    host.desktop().setScreenPointer(platform::Pointer::Default);
    dialog.hide();
}

void SiteCommands::openDatabase()
{
    SiteHost& host = m_sites.host();
    platform::Desktop& desktop = host.desktop();
    QWidget* window = host.window();
    const platform::Styles question = Style::YesNo | Style::Question | Style::SecondDefault;
    // Escape or the close box in either question ends the command: it does not answer No.
    const int sites = desktop.messageBox(window, sitetext::OpenSitesQuestion, question,
                                         sitetext::OpenSitesTitle, platform::Dismiss::EndsCommand);
    if (sites == platform::Answer::Cancel) {
        return;
    }
    bool passwords = false;
    if (sites == platform::Answer::Yes) {
        // Another site file replaces the sites shown: an edit the store refuses ends the
        // command before a file is chosen for nothing.
        if (!m_sites.navigator().saveEdits()) {
            return;
        }
        host.showTab(Tab::Sites);
    } else if (desktop.messageBox(window, sitetext::OpenPasswordsQuestion, question,
                                  sitetext::OpenPasswordsTitle,
                                  platform::Dismiss::EndsCommand) == platform::Answer::Yes) {
        passwords = true;
        host.showTab(Tab::Passwords);
    } else {
        return;
    }
    desktop.setWindowPointer(window, platform::Pointer::Hourglass);
    const QString path = desktop.showOpen(window, sitesteps::openFileSettings());
    desktop.setWindowPointer(window, platform::Pointer::Default);
    if (path.isEmpty()) {
        return;
    }
    if (!sitesteps::hasDatabaseEnding(path, Edition::Full)) {
        sitesteps::reportWrongFileType(host, Edition::Full);
        return;
    }
    if (passwords) {
        try {
            if (!m_openOther) {
                throw StoreError(QStringLiteral("This window keeps no password list."));
            }
            m_openOther(path);
        } catch (const store::SaveRefused&) {
            // An edit of the log-in shown was refused and kept; the refusal has been told.
        } catch (const store::RefusedError& e) {
            // The file is a password file; why it stays closed is the user's to know.
            desktop.messageBox(window, e.text(), Style::Exclamation, sitetext::ErrorTitle);
        } catch (const StoreError&) {
            sitesteps::reportOpenFailure(host, sitetext::NotPasswordFile);
        }
        return;
    }
    if (!switchSiteDatabase(path)) {
        return;
    }
    SiteList& list = m_sites.list();
    if (list.count() > 0) {
        list.select(0);
    }
    desktop.setWindowPointer(window, platform::Pointer::Default);
}

void SiteCommands::newDatabase()
{
    SiteHost& host = m_sites.host();
    platform::Desktop& desktop = host.desktop();
    QWidget* window = host.window();
    // The new file replaces the sites shown: an edit the store refuses ends the command.
    if (!m_sites.navigator().saveEdits()) {
        return;
    }
    const QString path = desktop.showSave(window, sitesteps::saveFileSettings());
    desktop.setWindowPointer(window, platform::Pointer::Default);
    if (path.isEmpty()) {
        return;
    }
    const QString blank = QDir(host.appDir()).filePath(sitetext::TemplateName);
    if (!QFileInfo(blank).isFile()) {
        desktop.messageBox(window, sitetext::templateMissing(blank), Style::Exclamation,
                           sitetext::NewDatabaseTitle);
        return;
    }
    // Copying over a file in use would pull it away from under its navigator.
    if (isOpenDatabase(window, m_sites.navigator(), path)) {
        desktop.messageBox(window, sitetext::fileInUse(path), Style::Exclamation,
                           sitetext::NewDatabaseTitle);
        return;
    }
    QString error;
    if (!copyFile(blank, path, &error)) {
        desktop.messageBox(window, sitetext::copyFailed(path, error), Style::Exclamation,
                           sitetext::NewDatabaseTitle);
        return;
    }
    if (!switchSiteDatabase(path)) {
        return;
    }
    desktop.setWindowPointer(window, platform::Pointer::Default);
}

bool SiteCommands::switchSiteDatabase(const QString& path)
{
    SuspendSyncGuard hold(m_sites.sync());
    // The new file is opened before anything of the old one is let go: a file that is no
    // site database leaves the navigator, the list and the current site as they were.
    if (!sitesteps::openSiteDatabase(m_sites.navigator(), path)) {
        hold.release();
        sitesteps::reportOpenFailure(m_sites.host(), sitetext::NotSitesFile);
        return false;
    }
    replaceList();
    return true;
}

void SiteCommands::reloadSites()
{
    SuspendSyncGuard hold(m_sites.sync());
    m_sites.list().clear();
    try {
        m_sites.navigator().setRecordSource(sitesteps::siteTable());
        m_sites.navigator().refresh();
        m_sites.FillSiteList();
    } catch (const StoreError& e) {
        hold.release();
        m_sites.host().desktop().messageBox(m_sites.host().window(), e.text(), Style::Exclamation);
        return;
    }
    hold.release();
    // The first site again, this time with the list following.
    try {
        m_sites.navigator().refresh();
    } catch (const StoreError&) {
        // The file was read a moment ago; should it fail now, the list shows what was read
        // and the navigator what it holds.
    }
}

void SiteCommands::replaceList()
{
    m_sites.list().clear();
    try {
        m_sites.FillSiteList();
        m_sites.navigator().refresh();
    } catch (const StoreError&) {
        // The file has just been opened and read; should it fail now, the list shows what
        // was read and the navigator what it holds.
    }
}
