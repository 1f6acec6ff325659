#include "IsolatedText.h"

#include <algorithm>

namespace platform {

namespace {

constexpr QChar FirstStrongIsolate(0x2068);
constexpr QChar PopDirectionalIsolate(0x2069);

bool runsRightToLeft(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
        return true;
    default:
        return changesDirection(c);
    }
}

} // namespace

bool changesDirection(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

QString isolatedName(const QString& name)
{
    if (std::none_of(name.cbegin(), name.cend(), runsRightToLeft)) {
        return name;
    }
    QString shown;
    shown.reserve(name.size() + 2);
    shown += FirstStrongIsolate;
    for (const QChar c : name) {
        if (!changesDirection(c)) {
            shown += c;
        }
    }
    shown += PopDirectionalIsolate;
    return shown;
}

} // namespace platform
