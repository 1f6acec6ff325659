#include "SiteDirectory.h"

#include "Desktop.h"
#include "Schema.h"
#include "SiteHost.h"
#include "SiteList.h"
#include "SiteSteps.h"
#include "SiteTexts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <utility>

using store::StoreError;

SiteDirectory::SiteDirectory(SiteHost& host, const Controls& controls, QObject* parent)
    : QObject(parent), m_host(host), m_controls(controls)
{
    store::RecordNavigator* sitesNavigator = m_controls.navigator;
    sitesNavigator->bind(m_controls.nameBox, store::schema::SiteName);
    sitesNavigator->bind(m_controls.addressBox, store::schema::SiteAddress);
    sitesNavigator->bind(m_controls.descriptionBox, store::schema::SiteDescription);
    sitesNavigator->setRecordKey({store::schema::SiteName});
    connect(sitesNavigator, &store::RecordNavigator::fileReplaced, this,
            &SiteDirectory::fileReplaced);
    connect(sitesNavigator, &store::RecordNavigator::reposition, this, &SiteDirectory::reposition);
    connect(sitesNavigator, &store::RecordNavigator::validate, this, &SiteDirectory::validate,
            Qt::DirectConnection);
    connect(sitesNavigator, &store::RecordNavigator::saveFailed, this, &SiteDirectory::saveFailed);
    connect(sitesNavigator, &store::RecordNavigator::saved, this, &SiteDirectory::saved);
    connect(sitesNavigator, &store::RecordNavigator::recordGone, this, &SiteDirectory::recordGone);
    connect(sitesNavigator, &store::RecordNavigator::addAgainFailed, this,
            &SiteDirectory::addAgainFailed);
    connect(sitesNavigator, &store::RecordNavigator::moveFailed, this, [this](const QString& text) {
        m_host.desktop().messageBox(m_host.window(), text, platform::Style::Exclamation);
    });
    connect(m_controls.nameList, &SiteList::listClick, this, &SiteDirectory::listClick);
    connect(sitesNavigator, &store::RecordNavigator::valueTooLong, this,
            &SiteDirectory::tellTooLong);
}

void SiteDirectory::tellTooLong(const QString& text)
{
    if (m_holdingMessages) {
        // Start-up shows the first record more than once (read, listed, selected); it is told
        // once.
        if (!m_heldMessages.contains(text)) {
            m_heldMessages.append(text);
        }
        return;
    }
    // Told once the move that showed the record has ended, not in the middle of a command.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            m_host.desktop().messageBox(m_host.window(), text, platform::Style::Exclamation);
        },
        Qt::QueuedConnection);
}

void SiteDirectory::holdMessages()
{
    m_holdingMessages = true;
}

void SiteDirectory::tellHeldMessages()
{
    m_holdingMessages = false;
    for (const QString& text : std::exchange(m_heldMessages, {})) {
        tellTooLong(text);
    }
}

namespace {

// The current record's place in the table, where its name's entry is when no record before it
// lacks a name.
int hintFor(store::RecordNavigator& sitesNavigator)
{
    try {
        return sitesNavigator.hasRecordset() ? int(sitesNavigator.recordset().position()) : -1;
    } catch (const store::StoreError&) {
        return -1;
    }
}

} // namespace

void SiteDirectory::FillSiteList()
{
    fillFrom(navigator().recordset());
}

void SiteDirectory::fillFrom(store::Recordset& rs)
{
    // The version is read before the walk: a change committed in between is then taken for
    // one the list has not seen, which costs a refill at most.
    store::Database& database = rs.database();
    try {
        m_listedVersion = database.connection().dataVersion();
        m_listedFrom = &database;
    } catch (const StoreError&) {
        m_listedFrom = nullptr;
    }
    // One statement walks the table; the boxes and the list are not touched per record.
    // Names the file keeps unique cannot repeat in the list it fills.
    const bool distinct =
        !rs.source().isSearch() && rs.position() <= 0 &&
        rs.database().hasUniqueIndex(QStringLiteral("WWW"), QStringLiteral("Name"));
    QStringList names = rs.collectToEnd(0);
    // Emptied only now: letting go of the names it held is left to a thread of its own, which
    // must not compete with the walk.
    m_controls.nameList->clear();
    m_controls.nameList->appendAll(names, distinct);
}

bool SiteDirectory::listBehindFile()
{
    try {
        store::Database& database = navigator().database();
        return m_listedFrom != &database || database.connection().dataVersion() != m_listedVersion;
    } catch (const StoreError&) {
        // No database open: the reload tells what is wrong.
        return false;
    }
}

template <typename Field> std::optional<store::Value> SiteDirectory::readCurrent(Field field)
{
    try {
        return navigator().currentValue(field);
    } catch (const StoreError&) {
        // A row gone from under the result set shows nothing to follow.
        return std::nullopt;
    }
}

void SiteDirectory::fileReplaced()
{
    // The list is filled again from the new copy as at start-up; the navigator then finds the
    // record it showed and the list selects it (reposition).
    SuspendSyncGuard hold(m_sync);
    try {
        store::Recordset& rs = navigator().recordset();
        // The walk of the whole table, whatever the navigator holds (a search's sites).
        std::optional<store::Recordset> all;
        if (rs.source().isSearch()) {
            all.emplace(navigator().database(),
                        store::RecordSource::fromTable(store::schema::SiteTable));
        }
        fillFrom(all ? *all : rs);
    } catch (const StoreError& e) {
        m_host.desktop().messageBox(m_host.window(), e.text(), platform::Style::Exclamation);
    }
}

void SiteDirectory::listClick()
{
    const int index = m_controls.nameList->selectedIndex();
    if (index < 0 || m_restoringSelection) {
        return;
    }
    // A click names a site of the list; in a file a sync program has replaced since, the list
    // is filled again first, and the click finds the name in the new copy.
    const QString clicked = m_controls.nameList->item(index);
    try {
        (void)navigator().followReplacedFile();
    } catch (const StoreError& e) {
        m_host.desktop().messageBox(m_host.window(), e.text(), platform::Style::Exclamation);
        return;
    }
    m_saveRefused = false;
    // Without a database open the list click has nothing to find in.
    if (navigator().hasRecordset()) {
        try {
            // The name is bound as a value, so a name with an apostrophe is found like any
            // other.
            (void)navigator().recordset().findFirst(store::schema::SiteName, clicked);
        } catch (const StoreError&) {
            // Any other failure of the store ends the click: the list has no way to tell it.
        }
    }
    if (m_saveRefused) {
        // The store refused what was typed, so the record did not change: the selection goes
        // back to the record that is still shown.
        m_restoringSelection = true;
        int still = -1;
        if (const std::optional<store::Value> name = readCurrent(0); name && *name) {
            still = m_controls.nameList->firstIndexOf(**name);
        }
        m_controls.nameList->select(still);
        m_restoringSelection = false;
    }
}

void SiteDirectory::reposition()
{
    if (m_sync.suspended()) {
        return;
    }
    const store::Value name = readCurrent(store::schema::SiteName).value_or(store::Value());
    if (!name) {
        return;
    }
    const int index = m_controls.nameList->firstIndexOf(*name, hintFor(navigator()));
    if (index < 0) {
        return;
    }
    // The record a new copy of the file shows is selected without a click of its own: the
    // click would find the record again and save what was typed before the user moved on.
    const bool quiet =
        std::exchange(m_restoringSelection, m_restoringSelection || navigator().isFollowing());
    m_controls.nameList->select(index);
    m_restoringSelection = quiet;
}

void SiteDirectory::validate(store::ValidateEvent& event)
{
    // Nothing to save: the record added again in place of a gone one begins with no edit.
    if (event.save == 0) {
        return;
    }
    m_renamed = -1;
    if (navigator().editMode() == store::EditMode::AddNew) {
        // A new record pending (one the store refused to add) is saved at the end.
        event.action = store::Action::MoveLast;
        return;
    }
    // The entry that names the record now; it takes the new name once the store has it.
    if (const store::Value stored = readCurrent(0).value_or(store::Value())) {
        m_renamed = m_controls.nameList->firstIndexOf(*stored, hintFor(navigator()));
    }
}

void SiteDirectory::saved(const store::BoxValues& values, bool added)
{
    // A record added again in place of one gone from the file takes over the entry that named
    // it; any other new record is appended.
    const QString name = values.value(store::schema::SiteName);
    if (m_renamed >= 0) {
        m_controls.nameList->setItem(m_renamed, name);
    } else if (added) {
        m_controls.nameList->append(name);
    }
    m_renamed = -1;
}

void SiteDirectory::saveFailed(const QString& text, bool changedElsewhere)
{
    // The store refused what was typed: the list still names what is stored, and the edit
    // stays in the boxes for the user to correct.
    m_saveRefused = true;
    m_renamed = -1;
    m_host.desktop().messageBox(
        m_host.window(),
        changedElsewhere ? text : QStringLiteral("The change could not be saved.\n%1").arg(text),
        platform::Style::Exclamation);
}

void SiteDirectory::recordGone(store::RecordGoneEvent& event)
{
    event.addAgain = askAddAgain(event);
    if (!event.addAgain) {
        forgetGoneEntry();
    }
}

bool SiteDirectory::askAddAgain(const store::RecordGoneEvent& event)
{
    platform::Desktop& desktop = m_host.desktop();
    const int answer = desktop.messageBox(
        m_host.window(),
        QStringLiteral("The change could not be saved.\n%1\n\nAdd it again as a new site?")
            .arg(event.text),
        platform::Style::YesNo | platform::Style::Exclamation);
    if (answer != platform::Answer::Yes) {
        return false;
    }
    // Add Site's checks. A name another site holds, in any letter case, was refused before the
    // record was found gone; one taken since is refused by the store (addAgainFailed).
    if (sitesteps::hasApostrophe(event.values.value(store::schema::SiteName))) {
        desktop.messageBox(m_host.window(), sitetext::ApostropheText, platform::Style::Exclamation,
                           sitetext::ApostropheTitle);
        return false;
    }
    return true;
}

void SiteDirectory::addAgainFailed(const QString& text, bool duplicate)
{
    forgetGoneEntry();
    // In Add Site's words.
    if (duplicate) {
        m_host.desktop().messageBox(m_host.window(), sitetext::PossibleDuplicateText,
                                    platform::Style::Exclamation, sitetext::PossibleDuplicateTitle);
    } else {
        m_host.desktop().messageBox(m_host.window(), sitetext::addFailed(text),
                                    platform::Style::Exclamation, sitetext::AddFailedTitle);
    }
}

void SiteDirectory::forgetGoneEntry()
{
    // The entry named a record that is no longer in the file.
    if (m_renamed >= 0) {
        m_controls.nameList->removeAt(m_renamed);
    }
    m_renamed = -1;
}

bool SiteDirectory::reloadSites()
{
    const store::RecordSource previous = navigator().recordSource();
    navigator().setRecordSource(store::RecordSource::fromTable(store::schema::SiteTable));
    try {
        navigator().refresh();
        return true;
    } catch (const store::SaveRefused&) {
        // The edit the store refused stays, and the result set it belongs to; the refusal has
        // been told.
        navigator().setRecordSource(previous);
    } catch (const StoreError& e) {
        m_host.desktop().messageBox(m_host.window(), e.text(), platform::Style::Exclamation);
    }
    return false;
}

void SiteDirectory::refreshSites()
{
    if (!listBehindFile()) {
        (void)reloadSites();
        return;
    }
    // Another program (the other edition on the same folder) has changed the sites: the list
    // would name records that are not the stored ones, so it is filled again as at start-up,
    // and the first site is current with its name selected.
    SuspendSyncGuard hold(m_sync);
    if (!reloadSites()) {
        return;
    }
    m_controls.nameList->clear();
    try {
        FillSiteList();
        navigator().refresh();
    } catch (const StoreError& e) {
        // The file was read a moment ago; should it fail now, the list keeps what was read.
        m_host.desktop().messageBox(m_host.window(), e.text(), platform::Style::Exclamation);
    }
    hold.release();
    reposition();
}
