#include "Launch.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace launch {

QString handlerTarget(const QString& address)
{
    // A path that is gone is better told as such than opened as a site named "/...".
    if (address.trimmed().isEmpty() || address.startsWith(u'/') || QFileInfo::exists(address)) {
        return address;
    }
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then a colon; but
    // "localhost:8080" and "example.com:8080/x" are a host and its port, not a scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    static const QRegularExpression port(QStringLiteral("^[^:]*:[0-9]+([/?#]|$)"));
    if (scheme.match(address).hasMatch() && !port.match(address).hasMatch()) {
        return address;
    }
    // Browsers move to https by themselves where a site offers it.
    return QStringLiteral("http://") + address;
}

} // namespace launch
