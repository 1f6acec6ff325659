#include "BookmarkCommands.h"

#include "BookmarkReader.h"
#include "Desktop.h"
#include "DialogFolder.h"
#include "ExchangeError.h"
#include "ImportProgress.h"
#include "OwnerOnlyFile.h"
#include "RecordNavigator.h"
#include "SiteHost.h"
#include "SiteTransfer.h"

namespace {

const QString ImportTitle = QStringLiteral("Import Bookmarks");
const QString ExportTitle = QStringLiteral("Export Bookmarks");
const QString Filter = QStringLiteral("Bookmark files|*.html;*.htm|All files|*");

} // namespace

BookmarkCommands::BookmarkCommands(SiteHost& host, store::RecordNavigator& sitesNavigator,
                                   std::function<void()> reload, QObject* parent)
    : QObject(parent), m_host(host), m_sitesNavigator(sitesNavigator), m_reload(std::move(reload))
{
}

void BookmarkCommands::importBookmarks()
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* window = m_host.window();
    // What was typed is saved first, as on any move; a refused save has told why.
    if (!m_sitesNavigator.saveEdits()) {
        return;
    }
    const platform::DialogFolder folder(ImportTitle);
    const QString file =
        desktop.showOpen(window, {Filter, ImportTitle, 1, QString(), folder.start()});
    if (file.isEmpty()) {
        return;
    }
    folder.remember(file);
    exchange::ImportReport report;
    try {
        const exchange::BookmarkFile bookmarks = exchange::readBookmarks(exchange::readFile(file));
        ImportProgress progress(desktop, window, QStringLiteral("Importing bookmarks..."),
                                qint64(bookmarks.bookmarks.size()));
        report =
            exchange::importBookmarks(m_sitesNavigator.database(), bookmarks, progress.callback());
    } catch (const exchange::ExchangeError& e) {
        desktop.messageBox(window, e.text(), platform::Style::Exclamation, ImportTitle);
        return;
    } catch (const store::StoreError& e) {
        desktop.messageBox(window, QStringLiteral("Nothing was imported.\n%1").arg(e.text()),
                           platform::Style::Exclamation, ImportTitle);
        return;
    }
    if (report.added > 0) {
        m_reload();
    }
    showImportReport(desktop, window, ImportTitle, report, QStringLiteral("bookmarks"));
}

void BookmarkCommands::exportBookmarks()
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* window = m_host.window();
    if (!m_sitesNavigator.saveEdits()) {
        return;
    }
    const platform::DialogFolder folder(ExportTitle);
    const QString file = desktop.showSave(
        window, {Filter, ExportTitle, 1, QStringLiteral("bookmarks.html"), folder.start()});
    if (file.isEmpty()) {
        return;
    }
    folder.remember(file);
    try {
        const exchange::WrittenBookmarks written =
            exchange::exportBookmarks(m_sitesNavigator.database(), file);
        QString text = QStringLiteral("%1 sites exported to %2.").arg(written.written).arg(file);
        if (!written.leftOutLine().isEmpty()) {
            text += u'\n' + written.leftOutLine();
        }
        desktop.messageBox(window, text, platform::Style::Information, ExportTitle);
    } catch (const exchange::ExchangeError& e) {
        desktop.messageBox(window, e.text(), platform::Style::Exclamation, ExportTitle);
    } catch (const store::StoreError& e) {
        desktop.messageBox(window, e.text(), platform::Style::Exclamation, ExportTitle);
    }
}
