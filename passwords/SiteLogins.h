#pragma once

#include <QString>
#include <vector>

namespace store {
class Database;
}

namespace passwords {

// Which log-ins belong to a site: those whose site field names the site, or names a host of
// the same registrable domain as its address ("accounts.google.com" belongs to
// "https://www.google.com/", "b.github.io" not to "https://a.github.io/"). Letter case is
// ignored; a site field may be a name, a host ("example.org") or a whole address.
class SiteLogins
{
public:
    SiteLogins(const QString& siteName, const QString& address);

    bool matches(const QString& loginSite) const;
    // The log-ins of the password table that match, in row id order. Throws StoreError.
    std::vector<qint64> rowIdsIn(store::Database& database) const;

    // The host a text names, in lower case (an international name in its xn-- form); empty
    // when it names none.
    static QString hostOf(const QString& text);
    // What two hosts of one site share: the registrable domain by the Public Suffix List
    // ("google.com" of "accounts.google.com"), or, where the list names none (an IP address,
    // "localhost", a public suffix itself), the host without a leading "www.".
    static QString domainOf(const QString& host);

private:
    QString m_name;
    QString m_domain;
};

// Find Log-in: the log-ins whose site or user name contains a text, letter case ignored. Every
// character of the text stands for itself.
class LoginsContaining
{
public:
    explicit LoginsContaining(const QString& text);

    // The log-ins of the password table that contain the text, in row id order. Throws
    // StoreError.
    std::vector<qint64> rowIdsIn(store::Database& database) const;

private:
    QString m_folded;
};

// How many log-ins the password table holds. Throws StoreError.
qint64 loginCount(store::Database& database);

} // namespace passwords
