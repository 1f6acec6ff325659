#include "VaultCodec.h"

#include "Database.h"
#include "Schema.h"

namespace passwords {

VaultCodec::VaultCodec(std::shared_ptr<Vault> vault) : m_vault(std::move(vault)) {}

void VaultCodec::install(store::Database& database, std::shared_ptr<Vault> vault)
{
    database.setCodec(store::schema::PasswordTable, store::schema::LoginPassword,
                      std::make_shared<VaultCodec>(std::move(vault)));
}

namespace {

Vault::Entry entryOf(const QList<store::Value>& bound)
{
    return {bound.value(0).value_or(QString()), bound.value(1).value_or(QString())};
}

} // namespace

QStringList VaultCodec::boundFields() const
{
    return {store::schema::LoginSite, store::schema::LoginUser};
}

QString VaultCodec::encode(const QString& plain, const QList<store::Value>& bound)
{
    return m_vault->seal(plain, entryOf(bound));
}

std::optional<QString> VaultCodec::decode(const QString& stored, const QList<store::Value>& bound)
{
    return m_vault->open(stored, entryOf(bound));
}

} // namespace passwords
