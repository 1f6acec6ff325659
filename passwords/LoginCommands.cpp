#include "LoginCommands.h"

#include "Desktop.h"
#include "DialogFolder.h"
#include "ExchangeError.h"
#include "ImportProgress.h"
#include "LoginTransfer.h"
#include "OwnerOnlyFile.h"
#include "RecordNavigator.h"
#include "Schema.h"
#include "VaultCodec.h"

namespace passwords {

namespace {

const QString ImportTitle = QStringLiteral("Import Log-ins");
const QString ExportTitle = QStringLiteral("Export Log-ins");
const QString Filter = QStringLiteral("CSV files|*.csv|All files|*");

// The vault of the open password file, which every file opened into Data2 has.
Vault& vaultOf(store::RecordNavigator& navigator)
{
    auto* codec = dynamic_cast<VaultCodec*>(
        navigator.database().codec(store::schema::PasswordTable, store::schema::LoginPassword));
    if (!codec) {
        throw store::StoreError(QStringLiteral("The password file is not open."));
    }
    return *codec->vault();
}

} // namespace

LoginCommands::LoginCommands(platform::Desktop& desktop, store::RecordNavigator& navigator,
                             QObject* parent)
    : QObject(parent), m_desktop(desktop), m_loginsNavigator(navigator)
{
}

QWidget* LoginCommands::window() const
{
    return m_loginsNavigator.window();
}

void LoginCommands::importLogins()
{
    if (!m_loginsNavigator.saveEdits()) {
        return;
    }
    const platform::DialogFolder folder(ImportTitle);
    const QString file =
        m_desktop.showOpen(window(), {Filter, ImportTitle, 1, QString(), folder.start()});
    if (file.isEmpty()) {
        return;
    }
    folder.remember(file);
    exchange::ImportReport report;
    try {
        const exchange::LoginFile logins = exchange::readLoginCsv(exchange::readFile(file));
        Vault& vault = vaultOf(m_loginsNavigator);
        ImportProgress progress(m_desktop, window(), QStringLiteral("Importing log-ins..."),
                                qint64(logins.logins.size()));
        report = exchange::importLogins(
            m_loginsNavigator.database(), logins,
            [&vault](const QString& plain, const QString& site, const QString& user) {
                return vault.seal(plain, {site, user});
            },
            [&vault](const QString& stored, const QString& site, const QString& user) {
                return vault.open(stored, {site, user});
            },
            progress.callback());
    } catch (const exchange::ExchangeError& e) {
        m_desktop.messageBox(window(), e.text(), platform::Style::Exclamation, ImportTitle);
        return;
    } catch (const store::StoreError& e) {
        m_desktop.messageBox(window(), QStringLiteral("Nothing was imported.\n%1").arg(e.text()),
                             platform::Style::Exclamation, ImportTitle);
        return;
    }
    if (report.added > 0) {
        try {
            m_loginsNavigator.refresh();
        } catch (const store::StoreError&) {
            // The records are in the file; a later Refresh Database shows them.
        }
    }
    showImportReport(m_desktop, window(), ImportTitle, report, QStringLiteral("log-ins"));
}

void LoginCommands::exportLogins()
{
    if (!m_loginsNavigator.saveEdits()) {
        return;
    }
    // No is the default: a clear copy of every password is what the user must mean.
    if (m_desktop.messageBox(window(),
                             QStringLiteral("The file will hold your passwords in the clear. "
                                            "Export anyway?"),
                             platform::Style::YesNo | platform::Style::Exclamation |
                                 platform::Style::SecondDefault,
                             ExportTitle) != platform::Answer::Yes) {
        return;
    }
    const platform::DialogFolder folder(ExportTitle);
    const QString file = m_desktop.showSave(
        window(), {Filter, ExportTitle, 1, QStringLiteral("logins.csv"), folder.start()});
    if (file.isEmpty()) {
        return;
    }
    folder.remember(file);
    try {
        Vault& vault = vaultOf(m_loginsNavigator);
        qint64 unreadable = 0;
        const std::vector<exchange::Login> logins = exchange::readLogins(
            m_loginsNavigator.database(),
            [&vault](const QString& stored, const QString& site, const QString& user) {
                return vault.open(stored, {site, user});
            },
            &unreadable);
        exchange::writeOwnerOnly(file, exchange::writeLoginCsv(logins));
        QString text = QStringLiteral("%1 log-ins exported to %2.").arg(logins.size()).arg(file);
        if (unreadable > 0) {
            text += QStringLiteral("\n%1 entries whose password could not be opened were left "
                                   "out.")
                        .arg(unreadable);
        }
        m_desktop.messageBox(window(), text, platform::Style::Information, ExportTitle);
    } catch (const exchange::ExchangeError& e) {
        m_desktop.messageBox(window(), e.text(), platform::Style::Exclamation, ExportTitle);
    } catch (const store::StoreError& e) {
        m_desktop.messageBox(window(), e.text(), platform::Style::Exclamation, ExportTitle);
    }
}

} // namespace passwords
