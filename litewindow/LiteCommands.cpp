#include "LiteCommands.h"

#include "AddSiteDialog.h"
#include "Desktop.h"
#include "Launch.h"
#include "LiteLayouts.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "SearchDialog.h"
#include "SiteHost.h"
#include "SiteSteps.h"
#include "SiteTexts.h"
#include "StoreError.h"
#include "SuspendSync.h"

using store::StoreError;

LiteCommands::LiteCommands(SiteHost& host, store::RecordNavigator& sitesNavigator,
                           CaptionHolder& caption, QObject* parent)
    : QObject(parent), m_host(host), m_sitesNavigator(sitesNavigator), m_caption(caption)
{
}

LiteCommands::~LiteCommands() = default;

AddSiteDialog* LiteCommands::addBox() const
{
    return m_addBox;
}
SearchDialog* LiteCommands::searchDialog() const
{
    return m_search;
}

void LiteCommands::showAddBox()
{
    sitesteps::showAddSiteDialog(m_addBox, m_host, litelayout::AddBox,
                                 [this](AddSiteDialog& dialog) { add(dialog); });
}

void LiteCommands::showSearch()
{
    sitesteps::showSearchDialog(m_search, m_host, litelayout::SEngine,
                                [this](SearchDialog& dialog) { find(dialog); });
}

void LiteCommands::add(AddSiteDialog& dialog)
{
    // The caption is free to follow until the scan begins: the move to the first record
    // names it, and the caption keeps that name through the scan.
    if (!sitesteps::checkApostrophe(m_host, dialog)) {
        return;
    }
    const bool moved = sitesteps::moveToFirst(m_sitesNavigator);
    SuspendSyncGuard hold(m_caption.captionSync());
    // The scan sees what Data1 holds now: the whole table, or the result of the last Find.
    // An empty table fails the move, and there is nothing to scan.
    if (moved && sitesteps::scanForDuplicate(m_sitesNavigator, dialog.nameText())) {
        sitesteps::addFailureTail(m_host, dialog, sitetext::DuplicateText,
                                  sitetext::DuplicateTitle);
        return;
    }
    if (!sitesteps::insertSite(m_host, m_sitesNavigator, dialog)) {
        return;
    }
    m_caption.setCaptionByRule();
    hold.release();
    dialog.close();
}

void LiteCommands::deleteSite()
{
    // With no stored record current (an empty table) there is nothing to delete or to name.
    const std::optional<store::Value> name = m_caption.currentName();
    if (!name) {
        return;
    }
    if (!sitesteps::confirmDelete(m_host, name->value_or(QString()))) {
        return;
    }
    QString failure;
    SuspendSyncGuard hold(m_caption.captionSync());
    try {
        m_sitesNavigator.recordset().remove();
    } catch (const StoreError& e) {
        failure = e.text();
    }
    // Whatever the delete did, the whole table comes back with its first site current, also
    // when the navigator held a search result.
    (void)sitesteps::reload(m_sitesNavigator, sitesteps::siteTable());
    m_caption.setCaptionByRule();
    hold.release();
    if (!failure.isEmpty()) {
        m_host.desktop().messageBox(m_host.window(), sitetext::DeleteFailed + QChar(10) + failure,
                                    platform::Style::Exclamation);
    }
}

void LiteCommands::find(SearchDialog& dialog)
{
    platform::Desktop& desktop = m_host.desktop();
    if (!sitesteps::beginFind(m_host, dialog)) {
        return;
    }
    SuspendSyncGuard hold(m_caption.captionSync());
    // The navigator keeps the search as its source: the arrows then step through the matching
    // sites only, until a command loads the whole table again.
    if (!sitesteps::reload(m_sitesNavigator, sitesteps::searchSource(dialog.searchText())) ||
        !m_caption.currentName()) {
        hold.release();
        sitesteps::findFailed(m_host, m_sitesNavigator, dialog);
        return;
    }
    m_caption.setCaptionByRule();
    hold.release();
    desktop.setScreenPointer(platform::Pointer::Default);
    dialog.hide();
}

void LiteCommands::openDatabase()
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* window = m_host.window();
    desktop.setWindowPointer(window, platform::Pointer::Hourglass);
    const QString chosen = desktop.showOpen(window, sitesteps::openFileSettings());
    desktop.setWindowPointer(window, platform::Pointer::Default);
    if (chosen.isEmpty()) {
        return;
    }
    if (!sitesteps::hasDatabaseEnding(chosen, Edition::Lite)) {
        sitesteps::reportWrongFileType(m_host, Edition::Lite);
        return;
    }
    SuspendSyncGuard hold(m_caption.captionSync());
    // The new file is opened before the old one is let go, so a file that is no site
    // database leaves the sites in use as they were, on the same record.
    const bool opened = sitesteps::openSiteDatabase(m_sitesNavigator, chosen);
    m_caption.setCaptionByRule();
    hold.release();
    desktop.setWindowPointer(window, platform::Pointer::Default);
    if (!opened) {
        sitesteps::reportOpenFailure(m_host, sitetext::NotSitesFile);
    }
}

void LiteCommands::connectToSite()
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* parent = m_host.window();
    // With no current record there is no site to connect to.
    const std::optional<store::Value> name = m_caption.currentName();
    if (!name) {
        return;
    }
    const QString nameText = name->value_or(QString());
    if (!launch::confirmConnect(desktop, parent, nameText)) {
        return;
    }
    store::Value address;
    try {
        // A table without the field: the site has no address to hand over.
        address =
            m_sitesNavigator.currentValue(store::schema::SiteAddress).value_or(store::Value());
    } catch (const store::ValueTooLongError& e) {
        // Longer than the store reads: there is an address, but nothing is handed over.
        desktop.messageBox(parent, e.text(), platform::Style::Exclamation,
                           QStringLiteral("Connect"));
        return;
    } catch (const StoreError&) {
        // A row gone from under the result set: nothing to hand over either.
    }
    // Called at once, while this command runs, for a browser that could not be started. An
    // address refused as it stands is told as the full edition tells it.
    auto noUrl = [&desktop, parent, nameText](const launch::OpenFailure& failure) {
        if (failure.refused) {
            launch::connectFailureReport(desktop, parent)(failure);
            return;
        }
        desktop.messageBox(
            parent, nameText + QStringLiteral(" has no Address (URL) Specified in the Database."),
            platform::Style::Exclamation, QStringLiteral("No URL"));
    };
    if (!launch::BrowserPath.isEmpty()) {
        // The browser gets the address as its one argument; a null address gives it none.
        launch::openAddress(desktop, parent, address.value_or(QString()), noUrl);
        return;
    }
    if (!address) {
        noUrl({});
        return;
    }
    // Nothing tests the address first: the empty text goes to the default handler as it is.
    // The handler may report a failure later, as in the full edition.
    launch::openAddress(desktop, parent, *address, launch::connectFailureReport(desktop, parent));
}

void LiteCommands::setupBrowser()
{
    launch::setupBrowser(m_host.desktop(), m_host.window());
}
