#include "ImportReport.h"

namespace exchange {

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

} // namespace exchange
