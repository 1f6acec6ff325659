#include "ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

namespace conflictcopies {

namespace {

// The name splits at its last dot as sync programs split it: "www" and ".mdb". A name without
// a dot has no ending.
struct NameParts
{
    QString stem;
    QString ending;

    explicit NameParts(const QString& original)
    {
        const qsizetype dot = original.lastIndexOf(u'.');
        stem = dot > 0 ? original.left(dot) : original;
        ending = dot > 0 ? original.mid(dot) : QString();
    }

    // Whether a name may be a copy at all. Every start looks through the data folder, where
    // there is seldom a copy: the pattern is made only for a name that passes this.
    bool mayBeCopy(const QString& name) const
    {
        return name.size() > stem.size() + ending.size() && name.startsWith(stem) &&
               name.endsWith(ending) && name.contains(u"conflict");
    }
};

QRegularExpression copyPattern(const NameParts& parts)
{
    const QString stem = QRegularExpression::escape(parts.stem);
    const QString ending = QRegularExpression::escape(parts.ending);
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
    const NameParts parts(original);
    return !original.isEmpty() && parts.mayBeCopy(name) &&
           copyPattern(parts).match(name).hasMatch();
}

QStringList copiesOf(const QString& file)
{
    const QFileInfo info(file);
    const NameParts parts(info.fileName());
    std::optional<QRegularExpression> pattern;
    QStringList copies;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!parts.mayBeCopy(name)) {
            continue;
        }
        if (!pattern) {
            pattern = copyPattern(parts);
        }
        if (pattern->match(name).hasMatch()) {
            copies << folder.filePath(name);
        }
    }
    return copies;
}

} // namespace conflictcopies
