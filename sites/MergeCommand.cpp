#include "MergeCommand.h"

#include "CopyMerge.h"
#include "Database.h"
#include "Desktop.h"
#include "DialogFolder.h"
#include "RecordNavigator.h"
#include "SiteHost.h"
#include "StoreError.h"

#include <QFileInfo>

namespace {

const QString Filter = QStringLiteral("Database files|*.mdb;*.MDB|All files|*");

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

} // namespace

MergeCommand::MergeCommand(SiteHost& host, store::RecordNavigator& sitesNavigator,
                           std::function<void()> reload, MergeLogins mergeLogins, QObject* parent)
    : QObject(parent), m_host(host), m_sitesNavigator(sitesNavigator), m_reload(std::move(reload)),
      m_mergeLogins(std::move(mergeLogins))
{
}

QString MergeCommand::sameFileText()
{
    return QStringLiteral("That is the open file itself; nothing was merged.");
}

QString MergeCommand::neitherText()
{
    return QStringLiteral("The file holds neither sites nor log-ins; nothing was merged.");
}

QString MergeCommand::loginsRefusedText()
{
    return QStringLiteral("The file holds log-ins, which this program does not keep; nothing was "
                          "merged.");
}

void MergeCommand::mergeDatabase()
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* window = m_host.window();
    // What was typed is saved first, as on any move; a refused save has told why.
    if (!m_sitesNavigator.saveEdits()) {
        return;
    }
    const platform::DialogFolder folder(copymerge::Title);
    const QString copy =
        desktop.showOpen(window, {Filter, copymerge::Title, 1, QString(), folder.start()});
    if (copy.isEmpty()) {
        return;
    }
    folder.remember(copy);
    const auto refuse = [&](const QString& text) {
        desktop.messageBox(window, text, platform::Style::Exclamation, copymerge::Title);
    };
    copymerge::Kind kind = copymerge::Kind::Neither;
    try {
        kind = copymerge::kindOf(*store::Database::open(copy));
    } catch (const store::StoreError& e) {
        refuse(QStringLiteral("Nothing was merged.\n%1").arg(e.text()));
        return;
    }
    std::optional<store::MergeReport> report;
    if (kind == copymerge::Kind::Sites) {
        report = mergeSites(copy);
    } else if (kind == copymerge::Kind::Logins && m_mergeLogins) {
        report = m_mergeLogins(copy);
    } else {
        refuse(kind == copymerge::Kind::Logins ? loginsRefusedText() : neitherText());
    }
    if (report) {
        desktop.showReport(window, copymerge::Title, copymerge::report(*report));
    }
}

std::optional<store::MergeReport> MergeCommand::mergeSites(const QString& copy)
{
    platform::Desktop& desktop = m_host.desktop();
    QWidget* window = m_host.window();
    QString file;
    store::MergeReport report;
    try {
        file = m_sitesNavigator.database().path();
        if (sameFile(copy, file)) {
            desktop.messageBox(window, sameFileText(), platform::Style::Exclamation,
                               copymerge::Title);
            return std::nullopt;
        }
        // A connection of its own: Data1 sees the merge as a change made elsewhere.
        report = store::mergeCopy(*store::Database::open(file), copy);
    } catch (const store::StoreError& e) {
        desktop.messageBox(window, QStringLiteral("Nothing was merged.\n%1").arg(e.text()),
                           platform::Style::Exclamation, copymerge::Title);
        return std::nullopt;
    }
    if (!report.unchanged()) {
        m_reload();
    }
    return report;
}
