#include "LoginTransfer.h"

#include "Database.h"
#include "History.h"
#include "RecordSource.h"
#include "Schema.h"
#include "StoreError.h"

#include <QCryptographicHash>
#include <QSet>

namespace exchange {

namespace {

constexpr qint64 ProgressStep = 200;

// A log-in's site, user and password stand for it only as a digest, so that the set of known
// log-ins holds no clear password.
QByteArray loginKey(const QString& site, const QString& user, const QString& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString* part : {&site, &user, &password}) {
        const QByteArray utf8 = part->toUtf8();
        const qint64 size = utf8.size();
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(utf8);
    }
    return hash.result();
}

QString passwordTable()
{
    return store::quoteName(store::schema::PasswordTable);
}

// A site as a report line names it: one that is too long to store would fill the screen.
QString shownSite(const QString& site)
{
    constexpr qsizetype Shown = 60;
    return site.size() > Shown ? site.left(Shown) + QChar(0x2026) : site;
}

// Adds one log-in; false when the store refuses a value of it, or the row, as too long (the
// table is as it was).
bool insertLogin(store::Statement& insert, const Login& login, const Sealer& seal)
{
    try {
        insert.bind(1, store::Value(login.site))
            .bind(2, store::Value(login.user))
            .bind(3, store::Value(seal(login.password, login.site, login.user)));
        (void)insert.step();
    } catch (const store::ValueTooLongError&) {
        insert.reset();
        return false;
    }
    insert.reset();
    return true;
}

} // namespace

ImportReport importLogins(store::Database& database, const LoginFile& file, const Sealer& seal,
                          const Opener& open, const Progress& progress)
{
    ImportReport report;
    report.skipped = file.skipped;
    store::Connection& db = database.connection();
    store::Transaction transaction(db);
    QSet<QByteArray> known;
    {
        store::Statement st =
            db.prepare(QStringLiteral("SELECT site, user, password FROM %1").arg(passwordTable()));
        while (st.step()) {
            const QString site = st.text(0).value_or(QString());
            const QString user = st.text(1).value_or(QString());
            std::optional<QString> password = open(st.text(2).value_or(QString()), site, user);
            if (password) {
                known.insert(loginKey(site, user, *password));
                wipe(*password);
            }
        }
    }
    store::Statement insert =
        db.prepare(QStringLiteral("INSERT INTO %1(site, user, password) VALUES(?1, ?2, ?3)")
                       .arg(passwordTable()));
    const qint64 total = qint64(file.logins.size());
    qint64 done = 0;
    QSet<QByteArray> added;
    for (const Login& login : file.logins) {
        if (progress && done % ProgressStep == 0 && !progress(done, total)) {
            report.cancel();
            return report;
        }
        ++done;
        const QByteArray key = loginKey(login.site, login.user, login.password);
        if (known.contains(key)) {
            report.skipped.append({login.line, login.site, reason::LoginKnown});
            continue;
        }
        if (added.contains(key)) {
            report.skipped.append({login.line, login.site, reason::LoginEarlier});
            continue;
        }
        if (!insertLogin(insert, login, seal)) {
            report.skipped.append({login.line, shownSite(login.site), reason::TooLong});
            continue;
        }
        added.insert(key);
        ++report.added;
        // Only what is brought in loses something; a skipped row is reported as it is.
        for (const QString& what : login.notKept) {
            report.countNotKept(what);
        }
    }
    if (progress && !progress(total, total)) {
        report.cancel();
        return report;
    }
    (void)store::history::addedTogether(db, store::schema::PasswordTable, db.lastInsertRowId(),
                                        report.added);
    transaction.commit();
    report.sortSkipped();
    return report;
}

std::vector<Login> readLogins(store::Database& database, const Opener& open, qint64* unreadable)
{
    const QString rowId = database.rowIdName(store::schema::PasswordTable);
    store::Statement st = database.connection().prepare(
        QStringLiteral("SELECT site, user, password FROM %1 ORDER BY %2")
            .arg(passwordTable(), rowId));
    std::vector<Login> logins;
    *unreadable = 0;
    while (st.step()) {
        const QString site = st.text(0).value_or(QString());
        const QString user = st.text(1).value_or(QString());
        std::optional<QString> password = open(st.text(2).value_or(QString()), site, user);
        if (!password) {
            ++*unreadable;
            continue;
        }
        logins.emplace_back(0, site, user, std::move(*password));
    }
    return logins;
}

} // namespace exchange
