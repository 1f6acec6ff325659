#include "ImportProgress.h"

#include "Desktop.h"

#include <QProgressDialog>

namespace {

// The records added under another name than the file's, a line each, after a line of its own.
QString renamedText(const exchange::ImportReport& report)
{
    if (report.renamed.isEmpty()) {
        return {};
    }
    return QStringLiteral("\n%1 renamed:\n").arg(report.renamed.size())
           + report.renamedLines().join(u'\n');
}

} // namespace

ImportProgress::ImportProgress(platform::Desktop& desktop, QWidget* window, const QString& label,
                               qint64 rows)
    : m_desktop(desktop), m_window(window)
{
    m_desktop.setWindowPointer(m_window, platform::Pointer::Hourglass);
    if (rows > WindowFrom) {
        m_dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, int(rows), window);
        m_dialog->setObjectName(QStringLiteral("ImportProgress"));
        m_dialog->setWindowTitle(label);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
    }
}

ImportProgress::~ImportProgress()
{
    delete m_dialog;
    m_desktop.setWindowPointer(m_window, platform::Pointer::Default);
}

exchange::Progress ImportProgress::callback()
{
    return [this](qint64 done, qint64 total) {
        if (!m_dialog) {
            return true;
        }
        // The import knows best how much there is to do: it may count a record more than once.
        if (total != m_dialog->maximum()) {
            m_dialog->setMaximum(int(total));
        }
        // Setting the value of a modal progress window lets the events through, Cancel's click
        // among them.
        m_dialog->setValue(int(done));
        return !m_dialog->wasCanceled();
    };
}

QString importReportText(const exchange::ImportReport& report, const QString& what)
{
    if (report.cancelled) {
        return QStringLiteral("The import was cancelled; nothing was added.");
    }
    QString text = report.notKeptLine();
    if (!text.isEmpty()) {
        text += u'\n';
    }
    text += QStringLiteral("%1 %2 added").arg(report.added).arg(what);
    if (report.skipped.isEmpty()) {
        return text + u'.' + renamedText(report);
    }
    text += QStringLiteral(", %1 skipped:\n").arg(report.skipped.size());
    text += report.skippedLines().join(u'\n');
    return text + renamedText(report);
}

void showImportReport(platform::Desktop& desktop, QWidget* window, const QString& title,
                      const exchange::ImportReport& report, const QString& what)
{
    const QString text = importReportText(report, what);
    // A cancelled import has one line to tell; a finished one may name any number of records,
    // all of them in a window that scrolls and copies them.
    if (report.cancelled) {
        desktop.messageBox(window, text, platform::Style::Information, title);
    } else {
        desktop.showReport(window, title, text);
    }
}
