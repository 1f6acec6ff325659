#include "CopySealing.h"

#include "RecordSource.h"
#include "Schema.h"
#include "Vault.h"

namespace passwords::copysealing {

bool holdsKey(store::Connection& copy, const Vault& key)
{
    store::Statement st = copy.prepare(QStringLiteral("SELECT site, user, password FROM %1")
                                           .arg(store::quoteName(store::schema::PasswordTable)));
    while (st.step()) {
        const QString stored = st.text(2).value_or(QString());
        if (Vault::isSealed(stored) &&
            key.open(stored, {st.text(0).value_or(QString()), st.text(1).value_or(QString())})) {
            return true;
        }
    }
    return false;
}

bool takeLaterWrapping(store::Connection& copy, store::Connection& file, const Vault& key)
{
    if (!Vault::exists(copy) || !Vault::exists(file)) {
        return false;
    }
    const Vault::Wrapped theirs = Vault::readWrapped(copy);
    const Vault::Wrapped ours = Vault::readWrapped(file);
    if (theirs.salt == ours.salt && theirs.wrapped == ours.wrapped) {
        return false;
    }
    // A copy without a record of its wrapping kept the one it was made with: never the later.
    const std::optional<qint64> theirsAt = Vault::wrappedAt(copy);
    if (!theirsAt || *theirsAt <= Vault::wrappedAt(file).value_or(0)) {
        return false;
    }
    // Taken only when the copy's wrapping is of this file's key: its passwords open under it,
    // or its vault row is this file's wrapped anew.
    const std::optional<quint64> ourVersion = Vault::wrappingVersion(file);
    if (!holdsKey(copy, key) && !(ourVersion && Vault::wrappedAnewFrom(copy, *ourVersion))) {
        return false;
    }
    store::Transaction transaction(file);
    Vault::writeWrapping(file, theirs);
    transaction.commit();
    return true;
}

bool needsCopyKey(store::Connection& copy, store::Connection& file, const Vault& key)
{
    if (!Vault::exists(copy) || !Vault::holdsSealedValues(copy)) {
        return false;
    }
    if (Vault::exists(file)) {
        const Vault::Wrapped theirs = Vault::readWrapped(copy);
        const Vault::Wrapped ours = Vault::readWrapped(file);
        if (theirs.salt == ours.salt && theirs.wrapped == ours.wrapped) {
            return false;
        }
    }
    // One value that opens here says the copy's key is this file's.
    return !holdsKey(copy, key);
}

store::Reseal reseal(const Vault& key, const Vault* copyKey)
{
    return [&key, copyKey](const store::Value& stored, const QString& site,
                           const QString& user) -> store::Value {
        if (!stored) {
            return stored;
        }
        const Vault::Entry entry{site, user};
        if (!Vault::isSealed(*stored)) {
            return key.seal(*stored, entry);
        }
        if (key.open(*stored, entry)) {
            return stored;
        }
        if (copyKey) {
            if (const std::optional<QString> plain = copyKey->open(*stored, entry)) {
                return key.seal(*plain, entry);
            }
        }
        return stored;
    };
}

} // namespace passwords::copysealing
