#include "Launch.h"

#include "IsolatedText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace launch {

namespace {

// With a sign that changes direction an address can show another address than the one it is.
bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || platform::changesDirection(c);
}

// The scheme an address begins with, in small letters; empty when it has none.
QString schemeOf(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch match = scheme.match(address);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

bool isWebOrMail(const QString& scheme)
{
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"mailto";
}

} // namespace

bool holdsControlCharacter(const QString& address)
{
    return std::any_of(address.cbegin(), address.cend(), isControl);
}

QString visibleAddress(const QString& address)
{
    QString shown;
    shown.reserve(address.size());
    for (const QChar c : address) {
        if (c.unicode() < 0x20) {
            // The sign the Unicode standard draws for each of these ("␊" for a line feed).
            shown += QChar(0x2400 + c.unicode());
        } else if (c.unicode() == 0x7F) {
            shown += QChar(0x2421);
        } else if (isControl(c)) {
            shown += QChar(QChar::ReplacementCharacter);
        } else {
            shown += c;
        }
    }
    return shown;
}

bool needsSecondLook(const QString& address, Handover handover)
{
    // Nothing on this computer is reached by an empty or blank address.
    if (address.trimmed().isEmpty()) {
        return false;
    }
    if (handover == Handover::DefaultHandler) {
        // A bare host is opened as a web site.
        const QString target = handlerTarget(address);
        return target == address && !isWebOrMail(schemeOf(target));
    }
    // A browser takes the address as it stands: a bare host is a site to it, a path a file.
    const QString scheme = schemeOf(address);
    if (!scheme.isEmpty()) {
        return !isWebOrMail(scheme);
    }
    return address.startsWith(u'/') || address.startsWith(u'\\') || QFileInfo::exists(address);
}

} // namespace launch
