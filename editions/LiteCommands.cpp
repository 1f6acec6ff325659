#include "LiteCommands.h"

#include "AddSiteDialog.h"
#include "Desktop.h"
#include "Launch.h"
#include "LiteLayouts.h"
#include "LiteWindow.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "SearchDialog.h"
#include "SiteSteps.h"
#include "SiteTexts.h"
#include "StoreError.h"

using store::StoreError;

LiteCommands::LiteCommands(LiteWindow& main, QObject* parent) : QObject(parent), m_main(main) {}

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
    sitesteps::showAddSiteDialog(m_addBox, m_main, litelayout::AddBox,
                                 [this](AddSiteDialog& dialog) { add(dialog); });
}

void LiteCommands::showSearch()
{
    sitesteps::showSearchDialog(m_search, m_main, litelayout::SEngine,
                                [this](SearchDialog& dialog) { find(dialog); });
}

void LiteCommands::add(AddSiteDialog& dialog)
{
    store::RecordNavigator& sitesNavigator = m_main.navigator();
    // The caption is free to follow until the scan begins: the move to the first record
    // names it, and the caption keeps that name through the scan.
    if (!sitesteps::checkApostrophe(m_main, dialog)) {
        return;
    }
    const bool moved = sitesteps::moveToFirst(sitesNavigator);
    SuspendSyncGuard hold(m_main.captionSync());
    // The scan sees what Data1 holds now: the whole table, or the result of the last Find.
    // An empty table fails the move, and there is nothing to scan.
    if (moved && sitesteps::scanForDuplicate(sitesNavigator, dialog.nameText())) {
        sitesteps::addFailureTail(m_main, dialog, sitetext::DuplicateText,
                                  sitetext::DuplicateTitle);
        return;
    }
    if (!sitesteps::insertSite(m_main, sitesNavigator, dialog)) {
        return;
    }
    m_main.setCaptionByRule();
    hold.release();
    dialog.close();
}

void LiteCommands::deleteSite()
{
    store::RecordNavigator& sitesNavigator = m_main.navigator();
    // With no stored record current (an empty table) there is nothing to delete or to name.
    const std::optional<store::Value> name = m_main.currentName();
    if (!name) {
        return;
    }
    if (!sitesteps::confirmDelete(m_main, name->value_or(QString()))) {
        return;
    }
    QString failure;
    SuspendSyncGuard hold(m_main.captionSync());
    try {
        sitesNavigator.recordset().remove();
    } catch (const StoreError& e) {
        failure = e.text();
    }
    // Whatever the delete did, the whole table comes back with its first site current, also
    // when the navigator held a search result.
    (void)sitesteps::reload(sitesNavigator, sitesteps::siteTable());
    m_main.setCaptionByRule();
    hold.release();
    if (!failure.isEmpty()) {
        m_main.desktop().messageBox(&m_main, sitetext::DeleteFailed + QChar(10) + failure,
                                    platform::Style::Exclamation);
    }
}

void LiteCommands::find(SearchDialog& dialog)
{
    platform::Desktop& desktop = m_main.desktop();
    store::RecordNavigator& sitesNavigator = m_main.navigator();
    if (!sitesteps::beginFind(m_main, dialog)) {
        return;
    }
    SuspendSyncGuard hold(m_main.captionSync());
    // The navigator keeps the search as its source: the arrows then step through the matching
    // sites only, until a command loads the whole table again.
    if (!sitesteps::reload(sitesNavigator, sitesteps::searchSource(dialog.searchText())) ||
        !m_main.currentName()) {
        hold.release();
        sitesteps::findFailed(m_main, sitesNavigator, dialog);
        return;
    }
    m_main.setCaptionByRule();
    hold.release();
    desktop.setScreenPointer(platform::Pointer::Default);
    dialog.hide();
}

void LiteCommands::openDatabase()
{
    platform::Desktop& desktop = m_main.desktop();
    desktop.setWindowPointer(&m_main, platform::Pointer::Hourglass);
    const QString chosen = desktop.showOpen(&m_main, sitesteps::openFileSettings());
    desktop.setWindowPointer(&m_main, platform::Pointer::Default);
    if (chosen.isEmpty()) {
        return;
    }
    if (!sitesteps::hasDatabaseEnding(chosen, Edition::Lite)) {
        sitesteps::reportWrongFileType(m_main, Edition::Lite);
        return;
    }
    SuspendSyncGuard hold(m_main.captionSync());
    // The new file is opened before the old one is let go, so a file that is no site
    // database leaves the sites in use as they were, on the same record.
    const bool opened = sitesteps::openSiteDatabase(m_main.navigator(), chosen);
    m_main.setCaptionByRule();
    hold.release();
    desktop.setWindowPointer(&m_main, platform::Pointer::Default);
    if (!opened) {
        sitesteps::reportOpenFailure(m_main, sitetext::NotSitesFile);
    }
}

void LiteCommands::connectToSite()
{
    platform::Desktop& desktop = m_main.desktop();
    QWidget* parent = &m_main;
    // With no current record there is no site to connect to.
    const std::optional<store::Value> name = m_main.currentName();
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
            m_main.navigator().currentValue(store::schema::SiteAddress).value_or(store::Value());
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
    launch::setupBrowser(m_main.desktop(), &m_main);
}
