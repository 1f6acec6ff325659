#include "SiteSteps.h"

#include "AddSiteDialog.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "SearchDialog.h"
#include "SiteHost.h"
#include "SiteTexts.h"

#include <QApplication>
#include <QComboBox>

using store::StoreError;

namespace sitesteps {

namespace {

// Shows a window and brings it to the front with the input focus, also when it was shown
// already.
void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

store::RecordSource siteTable()
{
    return store::RecordSource::fromTable(store::schema::SiteTable);
}

store::RecordSource searchSource(const QString& text)
{
    return store::RecordSource::whereLike(store::schema::SiteTable, store::schema::SiteName,
                                          QStringLiteral("*") + text + QStringLiteral("*"));
}

std::optional<store::Value> currentName(store::RecordNavigator& sitesNavigator)
{
    try {
        return sitesNavigator.currentValue(store::schema::SiteName);
    } catch (const StoreError&) {
        // A row gone from under the result set names nothing.
        return std::nullopt;
    }
}

void captionFromCurrent(SiteHost& host, store::RecordNavigator& sitesNavigator)
{
    if (const std::optional<store::Value> name = currentName(sitesNavigator)) {
        host.setSiteCaption(name->value_or(QString()));
    }
}

void topmostOnLoad(SiteHost& host, QWidget* dialog)
{
    if (host.alwaysOnTop()) {
        host.desktop().setTopmost(dialog, true);
    }
}

AddSiteDialog* showAddSiteDialog(QPointer<AddSiteDialog>& slot, SiteHost& host,
                                 const AddSiteDialog::Layout& layout,
                                 std::function<void(AddSiteDialog&)> onAdd)
{
    if (!slot) {
        slot = new AddSiteDialog(layout, std::move(onAdd), host.window());
        topmostOnLoad(host, slot);
    }
    bringForward(slot);
    return slot;
}

SearchDialog* showSearchDialog(QPointer<SearchDialog>& slot, SiteHost& host,
                               const SearchDialog::Layout& layout,
                               std::function<void(SearchDialog&)> onFind)
{
    if (!slot) {
        slot = new SearchDialog(layout, std::move(onFind), host.window());
        topmostOnLoad(host, slot);
    }
    bringForward(slot);
    if (slot->isVisible()) {
        slot->combo()->setFocus();
    }
    return slot;
}

bool hasApostrophe(const QString& name)
{
    return name.contains(u'\'');
}

void addFailureTail(SiteHost& host, AddSiteDialog& dialog, const QString& text,
                    const QString& title)
{
    host.desktop().messageBox(&dialog, text, platform::Style::Exclamation, title);
    dialog.clearName();
}

bool checkApostrophe(SiteHost& host, AddSiteDialog& dialog)
{
    if (!hasApostrophe(dialog.nameText())) {
        return true;
    }
    addFailureTail(host, dialog, sitetext::ApostropheText, sitetext::ApostropheTitle);
    return false;
}

bool moveToFirst(store::RecordNavigator& sitesNavigator)
{
    try {
        sitesNavigator.recordset().moveFirst();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

bool scanForDuplicate(store::RecordNavigator& sitesNavigator, const QString& name)
{
    try {
        return sitesNavigator.recordset().scanForExact(store::schema::SiteName, name);
    } catch (const StoreError&) {
        return false;
    }
}

bool insertSite(SiteHost& host, store::RecordNavigator& sitesNavigator, AddSiteDialog& dialog)
{
    try {
        store::Recordset& rs = sitesNavigator.recordset();
        rs.addNew();
        // Leaving the current record can be refused (an edit the store would not save); the
        // fields must then not be written into the record that stayed current.
        if (rs.editMode() != store::EditMode::AddNew) {
            throw StoreError(QStringLiteral("No new record could be begun."));
        }
        rs.setValue(store::schema::SiteName, dialog.nameText());
        rs.setValue(store::schema::SiteAddress, dialog.addressText());
        rs.setValue(store::schema::SiteDescription, dialog.descriptionText());
        rs.update();
        sitesNavigator.setRecordSource(siteTable());
        sitesNavigator.refresh();
        return true;
    } catch (const store::DuplicateNameError&) {
        addFailureTail(host, dialog, sitetext::PossibleDuplicateText,
                       sitetext::PossibleDuplicateTitle);
        return false;
    } catch (const StoreError& e) {
        // A full disk or a damaged file is no duplicate: say what happened, and keep the name
        // that was typed so that nothing is lost.
        host.desktop().messageBox(&dialog, sitetext::addFailed(e.text()),
                                  platform::Style::Exclamation, sitetext::AddFailedTitle);
        return false;
    }
}

bool confirmDelete(SiteHost& host, const QString& name)
{
    const int answer = host.desktop().messageBox(host.window(), sitetext::deleteQuestion(name),
                                                 platform::Style::Stop | platform::Style::OkCancel,
                                                 sitetext::DeleteTitle);
    return answer == platform::Answer::Ok;
}

bool beginFind(SiteHost& host, SearchDialog& dialog)
{
    host.desktop().setScreenPointer(platform::Pointer::Hourglass);
    dialog.recordHistory();
    if (!dialog.searchText().isEmpty()) {
        return true;
    }
    host.desktop().setScreenPointer(platform::Pointer::Default);
    host.desktop().messageBox(&dialog, sitetext::NoCriteriaText, platform::Style::Exclamation);
    dialog.hide();
    return false;
}

bool reload(store::RecordNavigator& sitesNavigator, const store::RecordSource& source)
{
    try {
        sitesNavigator.openSource(sitesNavigator.databaseName(), source);
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

void findFailed(SiteHost& host, store::RecordNavigator& sitesNavigator, SearchDialog& dialog)
{
    host.desktop().setScreenPointer(platform::Pointer::Default);
    host.desktop().messageBox(&dialog, sitetext::NoRecordsText, platform::Style::Exclamation,
                              sitetext::NoRecordsTitle);
    (void)reload(sitesNavigator, siteTable());
    dialog.hide();
}

platform::FileDialogSettings openFileSettings()
{
    return {sitetext::FileFilter, sitetext::OpenDialogTitle, 1, QString()};
}

platform::FileDialogSettings saveFileSettings()
{
    return {sitetext::FileFilter, sitetext::SaveDialogTitle, 1, QString()};
}

bool hasDatabaseEnding(const QString& fileName, Edition edition)
{
    const QString ending = fileName.right(3);
    return ending == QStringLiteral("mdb") ||
           (edition == Edition::Full && ending == QStringLiteral("MDB"));
}

void reportWrongFileType(SiteHost& host, Edition edition)
{
    if (edition == Edition::Lite) {
        host.desktop().messageBox(host.window(), sitetext::WrongFileTypeText);
    } else {
        host.desktop().messageBox(host.window(), sitetext::WrongFileTypeText,
                                  platform::Style::Exclamation, sitetext::ErrorTitle);
    }
}

void reportOpenFailure(SiteHost& host, const QString& notWhat)
{
    host.desktop().messageBox(host.window(), sitetext::openFailure(notWhat),
                              platform::Style::Exclamation, sitetext::ErrorTitle);
}

bool openSiteDatabase(store::RecordNavigator& sitesNavigator, const QString& path)
{
    try {
        // The navigator opens the new file beside the old one and lets the old one go only
        // once the new source runs.
        sitesNavigator.openSource(path, siteTable());
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

bool followReplacedFiles(SiteHost& host, const QList<store::RecordNavigator*>& navigators,
                         bool tell)
{
    bool followed = false;
    for (store::RecordNavigator* navigator : navigators) {
        try {
            followed = navigator->followReplacedFile() || followed;
        } catch (const StoreError& e) {
            if (tell) {
                host.desktop().messageBox(host.window(), e.text(), platform::Style::Exclamation);
            }
        }
    }
    return followed;
}

bool commandWaiting()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace sitesteps
