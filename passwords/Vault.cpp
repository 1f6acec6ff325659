#include "Vault.h"

#include "Database.h"
#include "History.h"
#include "RecordSource.h"
#include "Schema.h"
#include "StoreError.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>
#include <QtEndian>
#include <sodium.h>
#include <sqlite3.h>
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
constexpr char FirstSealData[] = "PASS.password|v1";
constexpr char SealData[] = "PASS.password|v2|";

QString missingKeyText()
{
    return QStringLiteral("This password file holds sealed passwords but its key is missing; it "
                          "was left as it was.");
}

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
        throw store::RefusedError(QStringLiteral(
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

// The additional data of a value sealed for the entry: the site and user, each after its byte
// count, so that no two entries give the same bytes.
QByteArray entryData(const Vault::Entry& entry)
{
    QByteArray data(SealData);
    for (const QString& field : {entry.site, entry.user}) {
        const QByteArray utf8 = field.toUtf8();
        char size[8];
        qToBigEndian(quint64(utf8.size()), size);
        data.append(size, sizeof size).append(utf8);
    }
    return data;
}

struct SealedValue
{
    int version = 0;
    // Nonce, ciphertext and tag.
    QByteArray raw;
};

// The parts of a value in a sealed form, or nothing when it has another form.
std::optional<SealedValue> sealedBytes(const QString& stored)
{
    int version = 0;
    if (stored.startsWith(Vault::SealedPrefix)) {
        version = 2;
    } else if (stored.startsWith(Vault::FirstFormatPrefix)) {
        version = 1;
    } else {
        return std::nullopt;
    }
    std::optional<QByteArray> raw = fromBase64(QStringView(stored).mid(Vault::SealedPrefix.size()));
    if (!raw || std::size_t(raw->size()) < NonceBytes + TagBytes) {
        return std::nullopt;
    }
    return SealedValue{version, std::move(*raw)};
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

bool hasTriggers(store::Connection& connection, const QString& table)
{
    store::Statement st = connection.prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"));
    st.bind(1, store::Value(table));
    return st.step();
}

// Every index made by keepRowIds, dropped again when it goes.
class KeptRowIds
{
public:
    explicit KeptRowIds(store::Connection& connection) : m_connection(connection) {}
    KeptRowIds(const KeptRowIds&) = delete;
    KeptRowIds& operator=(const KeptRowIds&) = delete;
    ~KeptRowIds()
    {
        for (const QString& index : m_indexes) {
            try {
                m_connection.exec(QStringLiteral("DROP INDEX IF EXISTS %1")
                                      .arg(store::quoteName(index))
                                      .toUtf8()
                                      .constData());
            } catch (const store::StoreError&) {
                // An index left behind costs only space; the rows are as they were.
            }
        }
    }

    // VACUUM copies a table that has no index with new row ids, 1 to n, which would move
    // every record that something holds by its row id (an open navigator, another window of
    // the program). A table with an index keeps its row ids, so every such table gets one for
    // the time of the rebuild. Throws StoreError when one cannot be made.
    void keepRowIds()
    {
        QStringList tables;
        {
            store::Statement st = m_connection.prepare(
                QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT "
                               "LIKE 'sqlite\\_%' ESCAPE '\\' "
                               "AND sql NOT LIKE 'CREATE VIRTUAL%' AND NOT EXISTS "
                               "(SELECT 1 FROM pragma_index_list(name))"));
            while (st.step()) {
                tables << st.text(0).value_or(QString());
            }
        }
        for (const QString& table : tables) {
            store::Statement first = m_connection.prepare(
                QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid LIMIT 1"));
            first.bind(1, store::Value(table));
            if (!first.step()) {
                continue;
            }
            const QString column = first.text(0).value_or(QString());
            const QString index = QStringLiteral("drovemark_keeps_rowids_%1").arg(m_indexes.size());
            m_connection.exec(
                QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                    .arg(store::quoteName(index), store::quoteName(table), store::quoteName(column))
                    .toUtf8()
                    .constData());
            m_indexes << index;
        }
    }

private:
    store::Connection& m_connection;
    QStringList m_indexes;
};

// Temporary tables, sort runs and statement journals of the connection stay in memory while
// one of these lives: they may hold clear passwords, which must not reach the disk.
class TempInMemory
{
public:
    explicit TempInMemory(store::Connection& connection) : m_connection(connection)
    {
        m_connection.exec("PRAGMA temp_store = MEMORY");
    }
    TempInMemory(const TempInMemory&) = delete;
    TempInMemory& operator=(const TempInMemory&) = delete;
    ~TempInMemory()
    {
        try {
            m_connection.exec("PRAGMA temp_store = DEFAULT");
        } catch (const store::StoreError&) {
            // Memory for temporary storage a little longer is no harm.
        }
    }

private:
    store::Connection& m_connection;
};

// A clear password read for sealing, wiped when it goes.
struct ClearValue
{
    qint64 rowId = 0;
    Vault::Entry entry;
    SecureBytes plain;
};

// The clear passwords of the password table, each checked to be text that seals without
// change. Throws StoreError when one is not, or when a value is in a sealed form already.
std::vector<ClearValue> readClearValues(store::Connection& connection, const QString& table,
                                        const QString& rowId)
{
    std::vector<ClearValue> clear;
    store::Statement select =
        connection.prepare(QStringLiteral("SELECT %1, site, user, password FROM %2 ORDER BY %1")
                               .arg(rowId, store::quoteName(table)));
    qint64 position = 0;
    while (select.step()) {
        ++position;
        const int type = select.type(3);
        if (type == SQLITE_NULL) {
            continue;
        }
        const QByteArrayView bytes = select.bytes(3);
        // A number seals as the text the program shows for it; a fraction's text may not be
        // the stored number, and bytes that are no UTF-8 would not open as text again.
        if (type == SQLITE_FLOAT || !bytes.isValidUtf8()) {
            throw store::RefusedError(QStringLiteral("This password file holds a password that is "
                                                     "not text (entry %1); it was left as it was.")
                                          .arg(position));
        }
        if (type != SQLITE_INTEGER && Vault::isSealed(QString::fromUtf8(bytes))) {
            throw store::RefusedError(missingKeyText());
        }
        clear.push_back({select.integer(0),
                         {select.text(1).value_or(QString()), select.text(2).value_or(QString())},
                         SecureBytes(bytes.data(), std::size_t(bytes.size()))});
    }
    return clear;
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

bool Vault::isSealed(const QString& stored)
{
    return sealedBytes(stored).has_value();
}

bool Vault::holdsSealedValues(store::Connection& connection)
{
    const std::optional<QString> table = passwordTable(connection);
    if (!table) {
        return false;
    }
    store::Statement st = connection.prepare(
        QStringLiteral("SELECT password FROM %1 WHERE substr(password, 1, 5) IN (?1, ?2)")
            .arg(store::quoteName(*table)));
    st.bind(1, store::Value(SealedPrefix)).bind(2, store::Value(FirstFormatPrefix));
    while (st.step()) {
        if (isSealed(st.text(0).value_or(QString()))) {
            return true;
        }
    }
    return false;
}

void Vault::checkSealable(store::Connection& connection)
{
    const std::optional<QString> table = passwordTable(connection);
    if (!table) {
        return;
    }
    if (holdsSealedValues(connection)) {
        throw store::RefusedError(missingKeyText());
    }
    if (hasTriggers(connection, *table)) {
        throw store::RefusedError(
            QStringLiteral("This password file has triggers on its password table, which would "
                           "see every password in the clear; it was left as it was."));
    }
    (void)readClearValues(connection, *table, store::rowIdName(connection, *table));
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
    // Refused before the file is touched at all.
    checkSealable(connection);
    const std::optional<QString> table = passwordTable(connection);
    const QString rowId = table ? store::rowIdName(connection, *table) : QString();
    const TempInMemory temporary(connection);
    // No clear password may remain anywhere in the file. Rebuilding it first drops what older
    // tools left in its free pages, such as the passwords of deleted entries; from then on
    // SQLite zeroes what it frees, so the clear values replaced below leave nothing behind.
    // The rollback journal holds clear pages while each step runs; SQLite makes it with the
    // file's own permissions and deletes it when the step ends.
    connection.exec("PRAGMA secure_delete = ON");
    {
        KeptRowIds kept(connection);
        kept.keepRowIds();
        connection.exec("VACUUM");
    }
    std::unique_ptr<Vault> vault;
    {
        store::Transaction transaction(connection);
        // Asked again now that the write lock is held.
        if (exists(connection)) {
            throw store::StoreError(QStringLiteral("The password file has a vault already."));
        }
        if (table && hasTriggers(connection, *table)) {
            throw store::RefusedError(QStringLiteral("The password file has changed; try again."));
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
        if (table) {
            const std::vector<ClearValue> clear = readClearValues(connection, *table, rowId);
            store::Statement update =
                connection.prepare(QStringLiteral("UPDATE %1 SET password = ?1 WHERE %2 = ?2")
                                       .arg(store::quoteName(*table), rowId));
            for (const ClearValue& value : clear) {
                store::history::RowStamp stamp(connection, *table, value.rowId);
                update
                    .bind(1, store::Value(vault->sealBytes(value.plain.data(), value.plain.size(),
                                                           value.entry)))
                    .bind(2, value.rowId);
                (void)update.step();
                update.reset();
                if (connection.changes() != 1) {
                    throw store::RefusedError(
                        QStringLiteral("Sealing one password changed %1 rows of the file instead "
                                       "of one; nothing was changed.")
                            .arg(connection.changes()));
                }
                (void)stamp.resealed();
            }
        }
        transaction.commit();
    }
    // A file in write-ahead mode keeps the clear pages in the file itself until the sealed ones
    // are copied back over them.
    connection.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return vault;
}

Vault::Wrapped Vault::readWrapped(store::Connection& connection)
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
        throw store::RefusedError(damagedText());
    }
    if (!select->step()) {
        throw store::RefusedError(damagedText());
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
        throw store::RefusedError(damagedText());
    }
    const Limits limits{static_cast<unsigned long long>(ops), static_cast<std::size_t>(mem)};
    if (!limitsInRange(limits)) {
        throw store::RefusedError(damagedText());
    }
    return {limits, *salt, *wrapped};
}

std::unique_ptr<Vault> Vault::unwrap(const Wrapped& key, const SecureBytes& masterPassword)
{
    ensureSodium();
    std::optional<SecureBytes> dataKey =
        passwords::unwrap(key.wrapped, deriveKey(masterPassword, key.salt, key.limits));
    if (!dataKey) {
        return nullptr;
    }
    return std::unique_ptr<Vault>(new Vault(std::move(*dataKey), key.limits));
}

std::unique_ptr<Vault> Vault::unlock(store::Connection& connection,
                                     const SecureBytes& masterPassword)
{
    return unwrap(readWrapped(connection), masterPassword);
}

void Vault::changeMasterPassword(store::Connection& connection, const SecureBytes& newPassword)
{
    if (newPassword.isEmpty()) {
        throw store::StoreError(QStringLiteral("The master password must not be empty."));
    }
    const QByteArray salt = randomBytes(SaltBytes);
    const QByteArray wrapped = wrap(m_dataKey, deriveKey(newPassword, salt, m_limits));
    store::Transaction transaction(connection);
    writeWrapping(connection, {m_limits, salt, wrapped});
    transaction.commit();
}

void Vault::writeWrapping(store::Connection& connection, const Wrapped& wrapping)
{
    // The history knows when the key was wrapped last, so that a merge of two copies that
    // hold the same key takes the later master password (see copysealing).
    const bool kept = store::history::ensureTable(connection);
    std::optional<qint64> row;
    {
        store::Statement st = connection.prepare(QStringLiteral("SELECT rowid FROM vault"));
        if (st.step()) {
            row = st.integer(0);
        }
    }
    std::optional<store::history::RowStamp> stamp;
    if (kept && row) {
        stamp.emplace(connection, QStringLiteral("vault"), *row);
    }
    store::Statement update = connection.prepare(
        QStringLiteral("UPDATE vault SET opslimit = ?1, memlimit = ?2, salt = ?3, wrappedkey = ?4"));
    update.bind(1, qint64(wrapping.limits.ops))
        .bind(2, qint64(wrapping.limits.mem))
        .bind(3, store::Value(QString::fromLatin1(wrapping.salt.toBase64())))
        .bind(4, store::Value(QString::fromLatin1(wrapping.wrapped.toBase64())));
    (void)update.step();
    if (connection.changes() != 1) {
        throw store::RefusedError(damagedText());
    }
    if (stamp) {
        (void)stamp->changed();
    }
}

namespace {

std::optional<qint64> vaultRow(store::Connection& connection)
{
    store::Statement st = connection.prepare(QStringLiteral("SELECT rowid FROM vault"));
    return st.step() ? std::optional<qint64>(st.integer(0)) : std::nullopt;
}

} // namespace

std::optional<quint64> Vault::wrappingVersion(store::Connection& connection)
{
    const std::optional<qint64> row = vaultRow(connection);
    return row ? store::history::rowHash(connection, QStringLiteral("vault"), *row) : std::nullopt;
}

bool Vault::wrappedAnewFrom(store::Connection& connection, quint64 earlier)
{
    const std::optional<qint64> row = vaultRow(connection);
    if (!row || !store::history::hasTable(connection)) {
        return false;
    }
    return store::history::RowStamp(connection, QStringLiteral("vault"), *row)
        .versions()
        .contains(earlier);
}

std::optional<qint64> Vault::wrappedAt(store::Connection& connection)
{
    if (!store::history::hasTable(connection)) {
        return std::nullopt;
    }
    store::Statement st = connection.prepare(QStringLiteral("SELECT rowid FROM vault"));
    if (!st.step()) {
        return std::nullopt;
    }
    const qint64 row = st.integer(0);
    return store::history::RowStamp(connection, QStringLiteral("vault"), row).recordedChange();
}

QString Vault::seal(const QString& plain, const Entry& entry) const
{
    const SecureBytes clear = SecureBytes::fromUtf8(plain);
    return sealBytes(clear.data(), clear.size(), entry);
}

QString Vault::sealBytes(const unsigned char* data, std::size_t size, const Entry& entry) const
{
    const QByteArray additional = entryData(entry);
    QByteArray out = randomBytes(NonceBytes);
    out.resize(qsizetype(NonceBytes + size + TagBytes));
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // libsodium wants a real pointer even for an empty message.
    const unsigned char none = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + NonceBytes, nullptr, size == 0 ? &none : data, size, bytes(additional),
        std::size_t(additional.size()), nullptr, nonce, m_dataKey.data());
    return SealedPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> Vault::open(const QString& stored, const Entry& entry) const
{
    const std::optional<SealedValue> sealed = sealedBytes(stored);
    if (!sealed) {
        return std::nullopt;
    }
    const QByteArray additional =
        sealed->version == 1 ? QByteArray(FirstSealData) : entryData(entry);
    const unsigned char* nonce = bytes(sealed->raw);
    const std::size_t cipherSize = std::size_t(sealed->raw.size()) - NonceBytes;
    SecureBytes plain(cipherSize - TagBytes);
    unsigned char none = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.isEmpty() ? &none : plain.data(), nullptr, nullptr, nonce + NonceBytes,
            cipherSize, bytes(additional), std::size_t(additional.size()), nonce,
            m_dataKey.data()) != 0) {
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
