#include "Vault.h"

#include "RecordSource.h"
#include "Schema.h"
#include "StoreError.h"

#include <QByteArray>
#include <QStringDecoder>
#include <sodium.h>
#include <utility>
#include <vector>

namespace passwords {

namespace {

constexpr qint64 FormatVersion = 1;
constexpr char AlgorithmName[] = "argon2id13";
constexpr std::size_t KeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t SaltBytes = crypto_pwhash_SALTBYTES;
constexpr std::size_t WrappedBytes = NonceBytes + KeyBytes + TagBytes;

// Binds a wrapped key to its purpose and a sealed value to its column and format, so that
// neither can be passed off as the other, nor a future format's value as this one's.
constexpr char WrapData[] = "vault.datakey|v1";
constexpr char SealData[] = "PASS.password|v1";

QString damagedText()
{
    return QStringLiteral("The vault of the password file is damaged; the file cannot be opened.");
}

// The costliest limits a file may ask for: no more than libsodium's SENSITIVE level, so that a
// doctored file cannot make the program hash for hours or claim all memory.
bool limitsInRange(const Vault::Limits& limits)
{
    return limits.ops >= crypto_pwhash_OPSLIMIT_MIN &&
           limits.ops <= crypto_pwhash_OPSLIMIT_SENSITIVE &&
           limits.mem >= crypto_pwhash_MEMLIMIT_MIN &&
           limits.mem <= crypto_pwhash_MEMLIMIT_SENSITIVE;
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

const unsigned char* bytes(const char* text)
{
    return reinterpret_cast<const unsigned char*>(text);
}

std::optional<QByteArray> fromBase64(QStringView text)
{
    auto result = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return std::move(result.decoded);
}

QByteArray randomBytes(std::size_t size)
{
    QByteArray data(qsizetype(size), '\0');
    randombytes_buf(data.data(), size);
    return data;
}

SecureBytes deriveKey(const SecureBytes& password, const QByteArray& salt,
                      const Vault::Limits& limits)
{
    SecureBytes key(KeyBytes);
    const char* text = password.isEmpty() ? "" : reinterpret_cast<const char*>(password.data());
    if (crypto_pwhash(key.data(), key.size(), text, password.size(), bytes(salt), limits.ops,
                      limits.mem, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw store::StoreError(QStringLiteral(
            "There is not enough memory to derive the key from the master password."));
    }
    return key;
}

// The data key sealed under the wrapping key: nonce, ciphertext and tag.
QByteArray wrap(const SecureBytes& dataKey, const SecureBytes& wrappingKey)
{
    QByteArray out = randomBytes(NonceBytes);
    out.resize(qsizetype(WrappedBytes));
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + NonceBytes, nullptr, dataKey.data(),
                                               dataKey.size(), bytes(WrapData), sizeof WrapData - 1,
                                               nullptr, nonce, wrappingKey.data());
    return out;
}

std::optional<SecureBytes> unwrap(const QByteArray& wrapped, const SecureBytes& wrappingKey)
{
    SecureBytes dataKey(KeyBytes);
    const unsigned char* nonce = bytes(wrapped);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            dataKey.data(), nullptr, nullptr, nonce + NonceBytes, WrappedBytes - NonceBytes,
            bytes(WrapData), sizeof WrapData - 1, nonce, wrappingKey.data()) != 0) {
        return std::nullopt;
    }
    return dataKey;
}

// The nonce and ciphertext of a value in the sealed form, or nothing when it has another form.
std::optional<QByteArray> sealedBytes(const QString& stored)
{
    if (!stored.startsWith(Vault::SealedPrefix)) {
        return std::nullopt;
    }
    std::optional<QByteArray> raw = fromBase64(QStringView(stored).mid(Vault::SealedPrefix.size()));
    if (!raw || std::size_t(raw->size()) < NonceBytes + TagBytes) {
        return std::nullopt;
    }
    return raw;
}

// The name the file gives the password table, or nothing when it has none.
std::optional<QString> passwordTable(store::Connection& connection)
{
    store::Statement st = connection.prepare(QStringLiteral(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    st.bind(1, store::Value(store::schema::PasswordTable));
    if (!st.step()) {
        return std::nullopt;
    }
    return st.text(0);
}

// Clear passwords read for sealing; their copies are wiped once they are no longer needed.
struct ClearValues
{
    std::vector<std::pair<qint64, QString>> rows;
    ClearValues() = default;
    ClearValues(const ClearValues&) = delete;
    ClearValues& operator=(const ClearValues&) = delete;
    ~ClearValues()
    {
        for (auto& row : rows) {
            sodium_memzero(row.second.data(), std::size_t(row.second.size()) * sizeof(QChar));
        }
    }
};

void sealClearValues(store::Connection& connection, const Vault& vault)
{
    const std::optional<QString> table = passwordTable(connection);
    if (!table) {
        return;
    }
    const QString name = store::quoteName(*table);
    ClearValues clear;
    {
        store::Statement select = connection.prepare(
            QStringLiteral("SELECT rowid, password FROM %1 WHERE password IS NOT NULL").arg(name));
        while (select.step()) {
            store::Value value = select.text(1);
            if (value && !sealedBytes(*value)) {
                clear.rows.emplace_back(select.integer(0), std::move(*value));
            }
        }
    }
    store::Statement update = connection.prepare(
        QStringLiteral("UPDATE %1 SET password = ?1 WHERE rowid = ?2").arg(name));
    for (const auto& [rowId, plain] : clear.rows) {
        update.bind(1, store::Value(vault.seal(plain))).bind(2, rowId);
        (void)update.step();
        update.reset();
    }
}

} // namespace

Vault::Limits Vault::Limits::moderate()
{
    return {crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
}

Vault::Limits Vault::Limits::minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

Vault::Vault(SecureBytes dataKey, Limits limits) : m_dataKey(std::move(dataKey)), m_limits(limits)
{
}

Vault::~Vault() = default;

bool Vault::exists(store::Connection& connection)
{
    store::Statement st = connection.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'vault' COLLATE NOCASE"));
    return st.step();
}

std::unique_ptr<Vault> Vault::create(store::Connection& connection,
                                     const SecureBytes& masterPassword, Limits limits)
{
    ensureSodium();
    if (masterPassword.isEmpty()) {
        throw store::StoreError(QStringLiteral("The master password must not be empty."));
    }
    if (!limitsInRange(limits)) {
        throw store::StoreError(QStringLiteral("The key derivation limits are out of range."));
    }
    if (exists(connection)) {
        throw store::StoreError(QStringLiteral("The password file has a vault already."));
    }
    // No clear password may remain anywhere in the file. Rebuilding it first drops what older
    // tools left in its free pages, such as the passwords of deleted entries; from then on
    // SQLite zeroes what it frees, so the clear values replaced below leave nothing behind.
    connection.exec("PRAGMA secure_delete = ON");
    connection.exec("VACUUM");
    std::unique_ptr<Vault> vault;
    {
        store::Transaction transaction(connection);
        // Asked again now that the write lock is held.
        if (exists(connection)) {
            throw store::StoreError(QStringLiteral("The password file has a vault already."));
        }
        SecureBytes dataKey(KeyBytes);
        randombytes_buf(dataKey.data(), dataKey.size());
        const QByteArray salt = randomBytes(SaltBytes);
        const QByteArray wrapped = wrap(dataKey, deriveKey(masterPassword, salt, limits));

        connection.exec(R"(
            CREATE TABLE vault(version INTEGER NOT NULL, algorithm TEXT NOT NULL,
                               opslimit INTEGER NOT NULL, memlimit INTEGER NOT NULL,
                               salt TEXT NOT NULL, wrappedkey TEXT NOT NULL))");
        store::Statement insert = connection.prepare(QStringLiteral(
            "INSERT INTO vault(version, algorithm, opslimit, memlimit, salt, wrappedkey) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6)"));
        insert.bind(1, FormatVersion)
            .bind(2, store::Value(QString::fromLatin1(AlgorithmName)))
            .bind(3, qint64(limits.ops))
            .bind(4, qint64(limits.mem))
            .bind(5, store::Value(QString::fromLatin1(salt.toBase64())))
            .bind(6, store::Value(QString::fromLatin1(wrapped.toBase64())));
        (void)insert.step();

        vault.reset(new Vault(std::move(dataKey), limits));
        sealClearValues(connection, *vault);
        transaction.commit();
    }
    return vault;
}

std::unique_ptr<Vault> Vault::unlock(store::Connection& connection,
                                     const SecureBytes& masterPassword)
{
    ensureSodium();
    if (!exists(connection)) {
        throw store::StoreError(QStringLiteral("The password file has no vault."));
    }
    std::optional<store::Statement> select;
    try {
        select.emplace(connection.prepare(QStringLiteral(
            "SELECT version, algorithm, opslimit, memlimit, salt, wrappedkey FROM vault")));
    } catch (const store::StoreError&) {
        // A vault table without the columns of ours.
        throw store::StoreError(damagedText());
    }
    if (!select->step()) {
        throw store::StoreError(damagedText());
    }
    const qint64 version = select->integer(0);
    const QString algorithm = select->text(1).value_or(QString());
    const qint64 ops = select->integer(2);
    const qint64 mem = select->integer(3);
    const std::optional<QByteArray> salt = fromBase64(select->text(4).value_or(QString()));
    const std::optional<QByteArray> wrapped = fromBase64(select->text(5).value_or(QString()));
    // Two rows would leave it open which key is the file's.
    const bool oneRow = !select->step();
    select.reset();

    if (!oneRow || version != FormatVersion || algorithm != QLatin1String(AlgorithmName) ||
        ops <= 0 || mem <= 0 || !salt || std::size_t(salt->size()) != SaltBytes || !wrapped ||
        std::size_t(wrapped->size()) != WrappedBytes) {
        throw store::StoreError(damagedText());
    }
    const Limits limits{static_cast<unsigned long long>(ops), static_cast<std::size_t>(mem)};
    if (!limitsInRange(limits)) {
        throw store::StoreError(damagedText());
    }
    std::optional<SecureBytes> dataKey = unwrap(*wrapped, deriveKey(masterPassword, *salt, limits));
    if (!dataKey) {
        return nullptr;
    }
    return std::unique_ptr<Vault>(new Vault(std::move(*dataKey), limits));
}

void Vault::changeMasterPassword(store::Connection& connection, const SecureBytes& newPassword)
{
    if (newPassword.isEmpty()) {
        throw store::StoreError(QStringLiteral("The master password must not be empty."));
    }
    const QByteArray salt = randomBytes(SaltBytes);
    const QByteArray wrapped = wrap(m_dataKey, deriveKey(newPassword, salt, m_limits));
    store::Transaction transaction(connection);
    store::Statement update =
        connection.prepare(QStringLiteral("UPDATE vault SET salt = ?1, wrappedkey = ?2"));
    update.bind(1, store::Value(QString::fromLatin1(salt.toBase64())))
        .bind(2, store::Value(QString::fromLatin1(wrapped.toBase64())));
    (void)update.step();
    if (connection.changes() != 1) {
        throw store::StoreError(damagedText());
    }
    transaction.commit();
}

QString Vault::seal(const QString& plain) const
{
    const SecureBytes clear = SecureBytes::fromUtf8(plain);
    QByteArray out = randomBytes(NonceBytes);
    out.resize(qsizetype(NonceBytes + clear.size() + TagBytes));
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // libsodium wants a real pointer even for an empty message.
    const unsigned char none = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + NonceBytes, nullptr, clear.isEmpty() ? &none : clear.data(), clear.size(),
        bytes(SealData), sizeof SealData - 1, nullptr, nonce, m_dataKey.data());
    return SealedPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> Vault::open(const QString& stored) const
{
    const std::optional<QByteArray> raw = sealedBytes(stored);
    if (!raw) {
        return std::nullopt;
    }
    const unsigned char* nonce = bytes(*raw);
    const std::size_t cipherSize = std::size_t(raw->size()) - NonceBytes;
    SecureBytes plain(cipherSize - TagBytes);
    unsigned char none = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.isEmpty() ? &none : plain.data(), nullptr, nullptr, nonce + NonceBytes,
            cipherSize, bytes(SealData), sizeof SealData - 1, nonce, m_dataKey.data()) != 0) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(
        QByteArrayView(reinterpret_cast<const char*>(plain.data()), qsizetype(plain.size())));
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace passwords
