#pragma once

#include "Schema.h"
#include "SecureBytes.h"
#include "Sqlite.h"
#include "TestData.h"
#include "Vault.h"

#include <QFile>
#include <QVector>
#include <optional>

// Password files made for a test, and what they hold afterwards, read behind the program's back.
namespace passfile {

struct Entry
{
    QString site;
    QString user;
    QString password;
    bool operator==(const Entry&) const = default;
};

// A file with both tables and these entries. With a master password the file gets its vault,
// which seals the entries; without one they stay in the clear, as older builds left them.
inline QString make(TestData& data, const QString& file, const QVector<Entry>& entries,
                    const std::optional<QString>& master = std::nullopt)
{
    const QString path = data.path(file);
    QFile::remove(path);
    store::schema::createDatabase(path);
    store::Connection db = store::Connection::open(path);
    store::Statement st =
        db.prepare(QStringLiteral("INSERT INTO PASS(site, user, password) VALUES(?1, ?2, ?3)"));
    for (const Entry& e : entries) {
        st.bind(1, e.site).bind(2, e.user).bind(3, e.password);
        (void)st.step();
        st.reset();
    }
    if (master) {
        (void)passwords::Vault::create(db, passwords::SecureBytes::fromUtf8(*master),
                                       passwords::Vault::Limits::minimum());
    }
    return path;
}

// Adds a log-in to a sealed file as the program would, its password sealed for its entry under
// the file's key; false when the master password does not open the file.
inline bool addSealed(const QString& path, const QString& master, const Entry& entry)
{
    store::Connection db = store::Connection::open(path);
    const std::unique_ptr<passwords::Vault> vault =
        passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(master));
    if (!vault) {
        return false;
    }
    store::Statement st =
        db.prepare(QStringLiteral("INSERT INTO PASS(site, user, password) VALUES(?1, ?2, ?3)"));
    st.bind(1, entry.site)
        .bind(2, entry.user)
        .bind(3, vault->seal(entry.password, {entry.site, entry.user}));
    (void)st.step();
    return true;
}

// The entries with their passwords opened under the master password, each for its own entry;
// an unreadable password reads "<unreadable>". Empty when the master password does not open the
// file.
inline QVector<Entry> opened(const QString& path, const QString& master)
{
    store::Connection db = store::Connection::open(path);
    std::unique_ptr<passwords::Vault> vault =
        passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(master));
    QVector<Entry> entries;
    if (!vault) {
        return entries;
    }
    store::Statement st =
        db.prepare(QStringLiteral("SELECT site, user, password FROM PASS ORDER BY _rowid_"));
    while (st.step()) {
        const QString site = st.text(0).value_or(QString());
        const QString user = st.text(1).value_or(QString());
        const std::optional<QString> password =
            vault->open(st.text(2).value_or(QString()), {site, user});
        entries.append({site, user, password.value_or(QStringLiteral("<unreadable>"))});
    }
    return entries;
}

inline QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline int count(TestData& data, const QString& file)
{
    return data.queryValue(file, QStringLiteral("SELECT count(*) FROM PASS"))->toInt();
}

} // namespace passfile
