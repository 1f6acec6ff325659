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

// The message at the end of an import: how many were added, which were skipped and why, with
// the file's line numbers (the first of them, when there are many). `what` names the records:
// "bookmarks", "log-ins".
QString importReportText(const exchange::ImportReport& report, const QString& what);
