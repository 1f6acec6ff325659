#include "ConflictMerge.h"

#include "ConflictCopies.h"
#include "CopyMerge.h"
#include "Database.h"
#include "Desktop.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Moves a merged copy to the desktop's trash; false when it stays where it is. The home trash
// lives in the desktop's data folder, which Qt does not make when it is missing: it then fills
// a trash of its own in the current folder, which is the synced data folder the programs start
// in, and the sync program would carry the copy to the other computer. So the data folder is
// made first, and a copy that still lands beside its file is put back.
bool moveToDesktopTrash(const QString& copy)
{
    (void)QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString trashed;
    if (!QFile::moveToTrash(copy, &trashed)) {
        return false;
    }
    const QString folder = QFileInfo(copy).absoluteDir().absolutePath() + u'/';
    if (!QFileInfo(trashed).absoluteFilePath().startsWith(folder)) {
        return true;
    }
    (void)QFile::rename(trashed, copy);
    // What the move made there: its note of where the file came from, and the two folders when
    // nothing else is in them.
    QDir trash(QFileInfo(trashed).absolutePath());
    trash.cdUp();
    (void)trash.remove(QStringLiteral("info/%1.trashinfo").arg(QFileInfo(trashed).fileName()));
    (void)trash.rmdir(QStringLiteral("files"));
    (void)trash.rmdir(QStringLiteral("info"));
    return false;
}

} // namespace

ConflictMerge::ConflictMerge(platform::Desktop& desktop, std::function<QWidget*()> window)
    : m_desktop(desktop), m_window(std::move(window))
{
}

QString ConflictMerge::notMergedText(const QString& copy, const QString& file, const QString& why)
{
    return QStringLiteral("The conflicting copy %1 could not be merged into %2; it is left where "
                          "it is.\n%3")
        .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(file), why);
}

QString ConflictMerge::notGivenReason()
{
    return QStringLiteral("Its master password was not given.");
}

QString ConflictMerge::notTrashedText(const QString& copy)
{
    return QStringLiteral("The conflicting copy %1 was merged, but it could not be moved to the "
                          "trash; it is left where it is.")
        .arg(QDir::toNativeSeparators(copy));
}

QString ConflictMerge::standing(const QString& copy)
{
    const QFileInfo info(copy);
    return copy + u'\n' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n' +
           QString::number(info.size());
}

void ConflictMerge::tell(const QString& text)
{
    m_desktop.messageBox(m_window(), text, platform::Style::Exclamation, copymerge::Title);
}

ConflictMerge::Outcome ConflictMerge::mergeCopiesOf(const QString& file, const ResealFor& resealFor)
{
    Outcome outcome;
    for (const QString& copy : conflictcopies::copiesOf(file)) {
        const QString stands = standing(copy);
        if (m_passed.contains(stands)) {
            continue;
        }
        store::MergeReport report;
        try {
            std::optional<store::Reseal> reseal =
                resealFor ? resealFor(copy) : std::optional<store::Reseal>(store::Reseal());
            if (!reseal) {
                m_passed.insert(stands);
                tell(notMergedText(copy, file, notGivenReason()));
                continue;
            }
            // A connection of its own: the windows on the file see the merge as a change made
            // elsewhere and show the file again, as for any other program's write.
            const std::unique_ptr<store::Database> database = store::Database::open(file);
            report = store::mergeCopy(*database, copy, *reseal);
        } catch (const store::StoreError& e) {
            m_passed.insert(stands);
            tell(notMergedText(copy, file, e.text()));
            continue;
        }
        outcome.changes += report.copy.count();
        if (report.copy.count() > 0) {
            ++outcome.copies;
        }
        if (!moveToDesktopTrash(copy)) {
            m_passed.insert(stands);
            tell(notTrashedText(copy));
        }
    }
    return outcome;
}
