#pragma once

#include <QString>

namespace passwords {

// Which log-ins belong to a site: those whose site field names the site, or names the host of
// its address. Letter case and a leading "www." are ignored; a site field may be a name, a
// host ("example.org") or a whole address.
class SiteLogins
{
public:
    SiteLogins(const QString& siteName, const QString& address);

    bool matches(const QString& loginSite) const;
    // The host a text names, in lower case and without a leading "www."; empty when it names
    // none.
    static QString hostOf(const QString& text);

private:
    QString m_name;
    QString m_host;
};

} // namespace passwords
