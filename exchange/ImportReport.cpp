#include "ImportReport.h"

#include <algorithm>

namespace exchange {

void ImportReport::cancel()
{
    cancelled = true;
    added = 0;
    renamed.clear();
}

void ImportReport::sortSkipped()
{
    std::stable_sort(skipped.begin(), skipped.end(),
                     [](const Skipped& a, const Skipped& b) { return a.line < b.line; });
}

void ImportReport::countNotKept(const QString& what)
{
    for (NotKept& kind : notKept) {
        if (kind.what == what) {
            ++kind.entries;
            return;
        }
    }
    notKept.append({what, 1});
}

QString ImportReport::notKeptLine() const
{
    if (notKept.isEmpty()) {
        return {};
    }
    QStringList kinds;
    for (const NotKept& kind : notKept) {
        kinds << QStringLiteral("%1 (%2)").arg(kind.what).arg(kind.entries);
    }
    return QStringLiteral("Not kept: %1.").arg(kinds.join(QStringLiteral(", ")));
}

QStringList ImportReport::skippedLines(int limit) const
{
    QStringList lines;
    for (const Skipped& s : skipped) {
        if (limit >= 0 && lines.size() >= limit) {
            break;
        }
        lines << QStringLiteral("line %1: %2: %3").arg(s.line).arg(s.name, s.reason);
    }
    return lines;
}

QStringList ImportReport::renamedLines(int limit) const
{
    QStringList lines;
    for (const Renamed& r : renamed) {
        if (limit >= 0 && lines.size() >= limit) {
            break;
        }
        lines << QStringLiteral("line %1: %2: renamed to %3").arg(r.line).arg(r.name, r.newName);
    }
    return lines;
}

} // namespace exchange
