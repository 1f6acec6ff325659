#include "ImportProgress.h"

#include "Desktop.h"

#include <QProgressDialog>

namespace {

// A report names this many skipped records; the rest are counted.
constexpr int ReportLines = 20;

// The records added under another name than the file's, a line each, after a line of its own.
QString renamedText(const exchange::ImportReport& report)
{
    if (report.renamed.isEmpty()) {
        return {};
    }
    QString text = QStringLiteral("\n%1 renamed:\n").arg(report.renamed.size());
    text += report.renamedLines(ReportLines).join(u'\n');
    if (report.renamed.size() > ReportLines) {
        text += QStringLiteral("\n... and %1 more.").arg(report.renamed.size() - ReportLines);
    }
    return text;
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
    text += report.skippedLines(ReportLines).join(u'\n');
    if (report.skipped.size() > ReportLines) {
        text += QStringLiteral("\n... and %1 more.").arg(report.skipped.size() - ReportLines);
    }
    return text + renamedText(report);
}
