#include "SiteLogins.h"

#include "Database.h"

#include <QUrl>

namespace passwords {

SiteLogins::SiteLogins(const QString& siteName, const QString& address)
    : m_name(store::foldCase(siteName)), m_host(hostOf(address))
{
}

QString SiteLogins::hostOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' '))) {
        return QString();
    }
    // "example.org/login" names a host as well as "https://example.org/login" does.
    const QUrl url = trimmed.contains(QStringLiteral("://"))
                         ? QUrl(trimmed, QUrl::StrictMode)
                         : QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    QString host = url.isValid() ? url.host().toLower() : QString();
    if (host.startsWith(QStringLiteral("www."))) {
        host = host.mid(4);
    }
    return host;
}

bool SiteLogins::matches(const QString& loginSite) const
{
    if (!m_name.isEmpty() && store::foldCase(loginSite) == m_name) {
        return true;
    }
    return !m_host.isEmpty() && hostOf(loginSite) == m_host;
}

} // namespace passwords
