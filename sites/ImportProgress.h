#pragma once

#include "ImportReport.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class QWidget;

namespace platform {
class Desktop;
}

// The progress window of an import with more than a few hundred records, with Cancel; none for
// a smaller one. The hourglass shows while the import runs.
class ImportProgress
{
public:
    // Imports of more rows than this show the progress window.
    static constexpr qint64 WindowFrom = 300;

    ImportProgress(platform::Desktop& desktop, QWidget* window, const QString& label, qint64 rows);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // What the import calls as it goes: false once Cancel was clicked.
    exchange::Progress callback();
    QProgressDialog* dialog() const { return m_dialog; }

private:
    platform::Desktop& m_desktop;
    QWidget* m_window;
    QPointer<QProgressDialog> m_dialog;
};

// The report at the end of an import: what the file held that is not kept, how many records
// were added, and every one that was skipped and why, with the file's line numbers. `what`
// names the records: "bookmarks", "log-ins".
QString importReportText(const exchange::ImportReport& report, const QString& what);
// Shows that report in the desktop's report window (a message box for a cancelled import).
void showImportReport(platform::Desktop& desktop, QWidget* window, const QString& title,
                      const exchange::ImportReport& report, const QString& what);
