#include "CopySealing.h"

#include "RecordSource.h"
#include "Schema.h"
#include "Vault.h"

namespace passwords::copysealing {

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
    // Every value of a file is sealed under its one data key: one that opens here says the
    // copy's key is this file's.
    store::Statement st = copy.prepare(QStringLiteral("SELECT site, user, password FROM %1")
                                           .arg(store::quoteName(store::schema::PasswordTable)));
    while (st.step()) {
        const QString stored = st.text(2).value_or(QString());
        if (Vault::isSealed(stored) &&
            key.open(stored, {st.text(0).value_or(QString()), st.text(1).value_or(QString())})) {
            return false;
        }
    }
    return true;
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
