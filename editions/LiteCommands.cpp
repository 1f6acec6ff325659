#include "LiteCommands.h"

#include "Desktop.h"
#include "Launch.h"
#include "LiteWindow.h"
#include "RecordNavigator.h"
#include "SharedState.h"
#include "StoreError.h"

using store::StoreError;

namespace {

const QString SitesTable = QStringLiteral("WWW");

// Lowers SuspendSync when a command ends, on every path.
class SuspendCaption
{
public:
    SuspendCaption() { SuspendSync = true; }
    ~SuspendCaption() { SuspendSync = false; }
    SuspendCaption(const SuspendCaption&) = delete;
    SuspendCaption& operator=(const SuspendCaption&) = delete;
};

} // namespace

LiteCommands::LiteCommands(LiteWindow& main, QObject* parent) : QObject(parent), m_main(main) {}

LiteCommands::~LiteCommands() = default;

void LiteCommands::showAddBox() {}

void LiteCommands::showSearch() {}

void LiteCommands::deleteSite()
{
    platform::Desktop& desktop = m_main.desktop();
    store::RecordNavigator& data1 = m_main.navigator();
    // With no current record (an empty table) there is nothing to delete or to name.
    const std::optional<store::Value> name = m_main.currentName();
    if (!name) {
        return;
    }
    const int answer = desktop.messageBox(
        &m_main,
        QStringLiteral("Are your sure you want to delete\n") + name->value_or(QString()) +
            QStringLiteral(" ?"),
        platform::Style::Stop + platform::Style::OkCancel, QStringLiteral("Delete Record ?"));
    if (answer != platform::Answer::Ok) {
        return;
    }
    QString failure;
    {
        SuspendCaption suspended;
        try {
            data1.recordset().remove();
        } catch (const StoreError& e) {
            failure = e.text();
        }
        // Whatever the delete did, the whole table comes back with its first site current.
        data1.setRecordSource(store::RecordSource::fromTable(SitesTable));
        try {
            data1.refresh();
        } catch (const StoreError& e) {
            if (failure.isEmpty()) {
                failure = e.text();
            }
        }
        m_main.setCaptionByRule();
    }
    if (!failure.isEmpty()) {
        desktop.messageBox(&m_main, QStringLiteral("The site could not be deleted.\n") + failure,
                           platform::Style::Exclamation);
    }
}

void LiteCommands::openDatabase()
{
    platform::Desktop& desktop = m_main.desktop();
    store::RecordNavigator& data1 = m_main.navigator();
    desktop.setWindowPointer(&m_main, platform::Pointer::Hourglass);
    platform::FileDialogSettings settings;
    settings.filter = QStringLiteral("Sitelode Files (*.MDB)|*.MDB");
    settings.title = QStringLiteral("Select a File to Open");
    settings.filterIndex = 1;
    settings.fileName = QString();
    const QString chosen = desktop.showOpen(&m_main, settings);
    desktop.setWindowPointer(&m_main, platform::Pointer::Default);
    if (chosen.isEmpty()) {
        return;
    }
    // Letter case counts: only the small letters pass.
    if (chosen.right(3) != QStringLiteral("mdb")) {
        desktop.messageBox(&m_main, QStringLiteral("This is the wrong file type!"));
        return;
    }
    // The new file is opened before the old one is let go, so a file that is no site
    // database leaves the sites in use as they were.
    const QString previousName = data1.databaseName();
    const store::RecordSource previousSource = data1.recordSource();
    data1.setDatabaseName(chosen);
    data1.setRecordSource(store::RecordSource::fromTable(SitesTable));
    QString failure;
    {
        SuspendCaption suspended;
        try {
            data1.refresh();
        } catch (const StoreError& e) {
            data1.setDatabaseName(previousName);
            data1.setRecordSource(previousSource);
            failure = e.text();
        }
        m_main.setCaptionByRule();
    }
    desktop.setWindowPointer(&m_main, platform::Pointer::Default);
    if (!failure.isEmpty()) {
        desktop.messageBox(&m_main,
                           QStringLiteral("An error occured while opening this database, maybe "
                                          "it is not an Internet sites database file.\n\n%1\n\n"
                                          "The sites open before are still in use.")
                               .arg(failure),
                           platform::Style::Exclamation, QStringLiteral("Error"));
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
        address = m_main.navigator().recordset().value(QStringLiteral("Address"));
    } catch (const StoreError&) {
        // A table without the field: the site has no address to hand over.
    }
    auto noUrl = [&desktop, parent, nameText](const launch::OpenFailure&) {
        desktop.messageBox(parent,
                           nameText +
                               QStringLiteral(" has no Address (URL) Specified in the Database."),
                           platform::Style::Exclamation, QStringLiteral("No URL"));
    };
    if (!BrowserPath.isEmpty()) {
        // The browser gets the address as its one argument; a null address gives it the
        // empty text. A browser that cannot be started is told as a site without an address.
        launch::openAddress(desktop, address.value_or(QString()), noUrl);
        return;
    }
    if (!address) {
        noUrl({});
        return;
    }
    // Nothing tests the address first: the empty text goes to the default handler as it is.
    launch::openAddress(desktop, *address, launch::connectFailureReport(desktop, parent));
}

void LiteCommands::setupBrowser() { launch::setupBrowser(m_main.desktop(), &m_main); }
