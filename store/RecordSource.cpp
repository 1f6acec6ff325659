#include "RecordSource.h"

namespace store {

QString likePattern(const QString& pattern)
{
    QString out;
    out.reserve(pattern.size() + 8);
    for (const QChar c : pattern) {
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else if (c == u'%' || c == u'_' || c == u'\\') {
            out += u'\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QString quoteName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace store
