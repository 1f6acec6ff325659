#pragma once

#include "FieldCodec.h"
#include "Vault.h"

#include <memory>

namespace store {
class Database;
}

namespace passwords {

// Seals the password column on its way into the file and opens it on its way out, so that the
// rest of the program reads and writes plain text. The codec shares the vault with nobody
// else as a rule: when the database drops its codecs on closing, the key is wiped.
class VaultCodec : public store::FieldCodec
{
public:
    explicit VaultCodec(std::shared_ptr<Vault> vault);

    // Registers a codec over the vault for PASS.password of the database.
    static void install(store::Database& database, std::shared_ptr<Vault> vault);

    // A password is bound to the site and user of its entry.
    QStringList boundFields() const override;
    QString encode(const QString& plain, const QList<store::Value>& bound) override;
    std::optional<QString> decode(const QString& stored, const QList<store::Value>& bound) override;

    const std::shared_ptr<Vault>& vault() const { return m_vault; }

private:
    std::shared_ptr<Vault> m_vault;
};

} // namespace passwords
