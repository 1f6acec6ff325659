#include "VaultCodec.h"

#include "Database.h"
#include "Schema.h"

namespace passwords {

VaultCodec::VaultCodec(std::shared_ptr<Vault> vault) : m_vault(std::move(vault)) {}

void VaultCodec::install(store::Database& database, std::shared_ptr<Vault> vault)
{
    database.setCodec(store::schema::PasswordTable, QStringLiteral("password"),
                      std::make_shared<VaultCodec>(std::move(vault)));
}

QString VaultCodec::encode(const QString& plain)
{
    return m_vault->seal(plain);
}

std::optional<QString> VaultCodec::decode(const QString& stored)
{
    return m_vault->open(stored);
}

} // namespace passwords
