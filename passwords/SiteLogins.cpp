#include "SiteLogins.h"

#include "Database.h"
#include "Schema.h"
#include "StoreError.h"

#include <QObject>
#include <QRegularExpression>
#include <QUrl>
#include <libpsl.h>
#include <memory>

namespace passwords {

namespace {

struct SuffixListFree
{
    void operator()(psl_ctx_t* list) const { psl_free(list); }
};

// The Public Suffix List, read once. psl_latest() takes the distribution's data file (the
// publicsuffix package, updated more often than the library) when it is newer than the list
// built into the library, and the built-in list otherwise, also when the file is missing or
// unreadable. Null only for a library built without a list of its own and no file: hosts are
// then compared whole.
const psl_ctx_t* suffixList()
{
    static const std::unique_ptr<psl_ctx_t, SuffixListFree> latest(psl_latest(nullptr));
    return latest ? latest.get() : psl_builtin();
}

// An IPv4 address as QUrl writes it, or an IPv6 one: its last labels are no domain of its own.
bool isIpAddress(const QString& host)
{
    static const QRegularExpression ipv4(QStringLiteral("^[0-9]+(\\.[0-9]+){3}$"));
    return host.contains(QLatin1Char(':')) || ipv4.match(host).hasMatch();
}

// The name of a field of the password table as the file spells it; throws StoreError when the
// table has no such field.
QString loginColumn(store::Database& database, const QString& field)
{
    for (const QString& column : database.columns(store::schema::PasswordTable)) {
        if (column.compare(field, Qt::CaseInsensitive) == 0) {
            return column;
        }
    }
    throw store::StoreError(QObject::tr("The password table has no %1 field.").arg(field));
}

} // namespace

SiteLogins::SiteLogins(const QString& siteName, const QString& address)
    : m_name(store::foldCase(siteName)), m_domain(domainOf(hostOf(address)))
{
}

QString SiteLogins::hostOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' '))) {
        return QString();
    }
    // "example.org/login" names a host as well as "https://example.org/login" does; an app's
    // address ("android://key@com.example.app/") names its package where a host stands.
    const QUrl url = trimmed.contains(QStringLiteral("://"))
                         ? QUrl(trimmed, QUrl::StrictMode)
                         : QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (!url.isValid()) {
        return QString();
    }
    // The xn-- form, so that a name written in either form is the same host.
    QString host = url.host(QUrl::EncodeUnicode).toLower();
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    return host;
}

QString SiteLogins::domainOf(const QString& host)
{
    if (host.isEmpty()) {
        return QString();
    }
    if (!isIpAddress(host)) {
        if (const psl_ctx_t* list = suffixList()) {
            const QByteArray utf8 = host.toUtf8();
            // A pointer into the text given.
            if (const char* domain = psl_registrable_domain(list, utf8.constData())) {
                return QString::fromUtf8(domain);
            }
        }
    }
    return host.startsWith(QStringLiteral("www.")) ? host.mid(4) : host;
}

bool SiteLogins::matches(const QString& loginSite) const
{
    if (!m_name.isEmpty() && store::foldCase(loginSite) == m_name) {
        return true;
    }
    return !m_domain.isEmpty() && domainOf(hostOf(loginSite)) == m_domain;
}

std::vector<qint64> SiteLogins::rowIdsIn(store::Database& database) const
{
    const QString table = store::schema::PasswordTable;
    const QString site = loginColumn(database, store::schema::LoginSite);
    const QString rowId = database.rowIdName(table);
    // The rule is the Public Suffix List's, which SQL does not know: every site is read.
    store::Statement select = database.connection().prepare(
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
            .arg(rowId, store::quoteName(site), store::quoteName(table)));
    std::vector<qint64> rowIds;
    while (select.step()) {
        if (matches(select.text(1).value_or(QString()))) {
            rowIds.push_back(select.integer(0));
        }
    }
    return rowIds;
}

LoginsContaining::LoginsContaining(const QString& text) : m_folded(store::foldCase(text)) {}

std::vector<qint64> LoginsContaining::rowIdsIn(store::Database& database) const
{
    const QString table = store::schema::PasswordTable;
    const QString rowId = database.rowIdName(table);
    // instr() rather than LIKE: no character of the text is a wildcard, and a text after a NUL
    // character is still looked in. fold() is the store's own case folding, for every script.
    store::Statement select = database.connection().prepare(
        QStringLiteral(
            R"(SELECT %1 FROM %2 WHERE instr(fold(%3), ?1) > 0 OR instr(fold(%4), ?1) > 0
               ORDER BY %1)")
            .arg(rowId, store::quoteName(table),
                 store::quoteName(loginColumn(database, store::schema::LoginSite)),
                 store::quoteName(loginColumn(database, store::schema::LoginUser))));
    select.bind(1, store::Value(m_folded));
    std::vector<qint64> rowIds;
    while (select.step()) {
        rowIds.push_back(select.integer(0));
    }
    return rowIds;
}

qint64 loginCount(store::Database& database)
{
    store::Statement count =
        database.connection().prepare(QStringLiteral("SELECT count(*) FROM %1")
                                          .arg(store::quoteName(store::schema::PasswordTable)));
    return count.step() ? count.integer(0) : 0;
}

} // namespace passwords
