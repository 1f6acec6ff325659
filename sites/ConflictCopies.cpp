#include "ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace conflictcopies {

namespace {

QRegularExpression copyPattern(const QString& original)
{
    // The name splits at its last dot as sync programs split it: "www" and ".mdb". A name
    // without a dot has no ending.
    const qsizetype dot = original.lastIndexOf(u'.');
    const bool hasEnding = dot > 0;
    const QString stem = QRegularExpression::escape(hasEnding ? original.left(dot) : original);
    const QString ending = hasEnding ? QRegularExpression::escape(original.mid(dot)) : QString();
    // Dates and times as each program writes them; the Dropbox-style name holds the name of
    // the computer's user, with a straight or a typographic apostrophe.
    const QString forms =
        QStringLiteral("%1\\.sync-conflict-\\d{8}-\\d{6}-[A-Z0-9]{7}%2"
                       "|%1 \\(conflicted copy \\d{4}-\\d{2}-\\d{2} \\d{6}\\)%2"
                       "|%1 \\([^()/]+['\\x{2019}]s conflicted copy \\d{4}-\\d{2}-\\d{2}\\)%2");
    return QRegularExpression(QRegularExpression::anchoredPattern(forms.arg(stem, ending)));
}

} // namespace

bool isCopyName(const QString& name, const QString& original)
{
    return !original.isEmpty() && copyPattern(original).match(name).hasMatch();
}

QStringList copiesOf(const QString& file)
{
    const QFileInfo info(file);
    const QRegularExpression pattern = copyPattern(info.fileName());
    QStringList copies;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (pattern.match(name).hasMatch()) {
            copies << folder.filePath(name);
        }
    }
    return copies;
}

} // namespace conflictcopies
