#pragma once

#include "AddSiteDialog.h"
#include "Desktop.h"
#include "Edition.h"
#include "RecordSource.h"
#include "SearchDialog.h"
#include "Sqlite.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class SiteHost;

namespace store {
class RecordNavigator;
}

// The steps of the site commands that both editions run, each edition in its own order.
// None of them lets a failure of the store escape: each either reports it as its step says or
// tells the caller by its result.
namespace sitesteps {

// ---- Sources of the site navigator

// The whole site table "WWW".
store::RecordSource siteTable();
// The sites whose Name holds the text anywhere, letter case ignored. The text is bound as a
// value: the store's `*` and `?` keep their meaning, while an apostrophe, `%` and `_` stand
// for themselves.
store::RecordSource searchSource(const QString& text);

// ---- Reading the current site

// The current record's Name; nullopt when there is no current record (an empty table, no
// database) or the store fails. A null name comes back as a null Value.
std::optional<store::Value> currentName(store::RecordNavigator& sitesNavigator);
// Sets the caption from the current record's Name (a null name names nothing). Does nothing
// when there is no current record.
void captionFromCurrent(SiteHost& host, store::RecordNavigator& sitesNavigator);

// ---- Windows made when they are shown

// Topmost on load: a dialog just created keeps itself above other windows when the host's
// Always on Top is checked. Looked at only here: a dialog keeps what it got at its creation.
void topmostOnLoad(SiteHost& host, QWidget* dialog);
// The one Add Site dialog: shows the open one again with its boxes as they are, or creates a
// new one (topmost on load) parented to the host's window.
AddSiteDialog* showAddSiteDialog(QPointer<AddSiteDialog>& slot, SiteHost& host,
                                 const AddSiteDialog::Layout& layout,
                                 std::function<void(AddSiteDialog&)> onAdd);
// The one search dialog, created at its first showing and only hidden afterwards; the focus
// goes to Combo1 when the dialog is visible.
SearchDialog* showSearchDialog(QPointer<SearchDialog>& slot, SiteHost& host,
                               const SearchDialog::Layout& layout,
                               std::function<void(SearchDialog&)> onFind);

// ---- Add Site

// Whether the name holds an apostrophe anywhere.
bool hasApostrophe(const QString& name);
// The failure tail: the message (style 48, the title), the dialog's name box emptied. The
// dialog stays open; address and description keep what was typed.
void addFailureTail(SiteHost& host, AddSiteDialog& dialog, const QString& text,
                    const QString& title);
// The apostrophe check: false after the "Apostrophe" failure tail.
bool checkApostrophe(SiteHost& host, AddSiteDialog& dialog);
// MoveFirst; false when the store fails (an empty table, no database).
bool moveToFirst(store::RecordNavigator& sitesNavigator);
// The duplicate scan from the current record to EOF, in one statement: true when a record's
// Name equals the name exactly (letter case counts; a null name equals nothing). A failure of
// the store ends the scan as if nothing had been found. The result set is left on the match,
// or at EOF.
bool scanForDuplicate(store::RecordNavigator& sitesNavigator, const QString& name);
// The insert: AddNew, the three fields from the dialog, Update, then "WWW" reloaded so that
// the first record is current. False after the "Possible Duplicate" failure tail when the
// store fails anywhere in it; a record the store refused then stays pending in Data1, as a
// new record that the navigator's Validate handling treats as such.
bool insertSite(SiteHost& host, store::RecordNavigator& sitesNavigator, AddSiteDialog& dialog);

// ---- Delete

// "Are your sure you want to delete" ... " ?", style 17, "Delete Record ?"; true on OK.
bool confirmDelete(SiteHost& host, const QString& name);

// ---- Find

// The first steps of Find: the screen-wide hourglass, the history, and the empty-text message
// (which puts the pointer back and hides the dialog). False when the command has ended.
bool beginFind(SiteHost& host, SearchDialog& dialog);
// Find's failure path: the default pointer, "There were no records found !" under "None",
// "WWW" reloaded (the first site current), the dialog hidden. The caller lets the list (the
// caption) follow again first, so that the reload shows the first site.
void findFailed(SiteHost& host, store::RecordNavigator& sitesNavigator, SearchDialog& dialog);
// Sets the source and refreshes; on failure the navigator keeps the database, source and
// current record it had. Throws nothing.
bool reload(store::RecordNavigator& sitesNavigator, const store::RecordSource& source);

// ---- Open Database and New Database

platform::FileDialogSettings openFileSettings();
platform::FileDialogSettings saveFileSettings();
// Whether the name ends in a database file's ending: "mdb" or "MDB" in the full edition,
// only "mdb" in the Lite edition. Exact: mixed letter case fails.
bool hasDatabaseEnding(const QString& fileName, Edition edition);
// "This is the wrong file type!": style 48 and "Error" in the full edition, a plain message
// under the program's title in the Lite edition.
void reportWrongFileType(SiteHost& host, Edition edition);
// The open-failure message for a file that is no database of the kind named
// (sitetext::NotSitesFile or sitetext::NotPasswordFile).
void reportOpenFailure(SiteHost& host, const QString& notWhat);
// Opens a file as the site database with the source "WWW". The file must be a database with
// the table WWW; only then is the old database closed and the new one current, its first
// record current. On failure everything stays as it was: the old database, result set,
// current record, DatabaseName and RecordSource. Throws nothing.
bool openSiteDatabase(store::RecordNavigator& sitesNavigator, const QString& path);

// The follow step of each navigator (RecordNavigator::followReplacedFile), run before every
// command and when the data folder changed: a file a sync program has replaced is opened
// again. With tell, a new copy that cannot be opened is told (the old one stays open);
// without, it is left for the next command to tell. True when any navigator followed.
bool followReplacedFiles(SiteHost& host, const QList<store::RecordNavigator*>& navigators,
                         bool tell);
// Whether a command is waiting for the user in a window of its own (a message box, a modal
// dialog): a follow that no command asked for must wait for its end, as the command still
// holds records of the old file.
bool commandWaiting();

} // namespace sitesteps
