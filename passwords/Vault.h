#pragma once

#include "SecureBytes.h"
#include "Sqlite.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

namespace passwords {

// The key that seals the password column of a password database, and the table in the file
// that keeps it under the master password.
//
// A random data key seals every password. The file keeps that key only wrapped (encrypted with
// XChaCha20-Poly1305) under a key derived from the master password by Argon2id, so the master
// password itself is never stored and changing it re-wraps the data key alone. A wrong master
// password shows as the wrapped key failing to open; no check value is kept beside it.
//
// The table `vault` holds exactly one row:
//   version     INTEGER  format of this row; 1
//   algorithm   TEXT     the password hash: "argon2id13"
//   opslimit    INTEGER  Argon2id passes
//   memlimit    INTEGER  Argon2id memory, in bytes
//   salt        TEXT     base64 of the 16-byte random salt
//   wrappedkey  TEXT     base64 of a 24-byte nonce followed by the sealed 32-byte data key and
//                        its 16-byte tag
// The limits are read from the row whenever the vault is unlocked: each file keeps the cost
// it was made with.
//
// A sealed password is the text "dmv2:" followed by base64 of a fresh 24-byte nonce, the
// ciphertext and its tag. Its additional data binds it to its entry:
//   "PASS.password|v2|" u64(n) site u64(m) user
// where site and user are the UTF-8 of the entry's stored site and user (null counts as
// empty) and u64 is a byte count, 8 bytes big-endian. A value copied into another entry, or
// left behind when someone else renames its entry, does not open there. The row id is
// deliberately not bound: SQLite may renumber the rows of a table without an integer primary
// key when it rebuilds the table.
//
// Values of the first format, "dmv1:", were bound only to the column ("PASS.password|v1");
// they still open for any entry, and the program seals them anew as v2 when their entry is
// next saved.
//
// Failures are StoreErrors; those that say why the vault refuses a file (its key missing, its
// vault row damaged, values that cannot be sealed as they are, no memory for the key
// derivation) are store::RefusedErrors, whose text is the whole message for the user.
//
// The key lives in sodium_malloc memory and is wiped when the vault goes; the database's field
// codec owns it, so it goes when the database closes. No error text ever carries a password,
// the master password or key material.
class Vault
{
public:
    // The Argon2id cost of deriving the wrapping key.
    struct Limits
    {
        unsigned long long ops;
        std::size_t mem;
        // For every new file the program makes.
        static Limits moderate();
        // The least libsodium allows; for tests, which must stay fast.
        static Limits minimum();
        bool operator==(const Limits&) const = default;
    };

    // The entry a password is sealed for: its stored site and user.
    struct Entry
    {
        QString site;
        QString user;
    };

    // The prefix of the values seal() makes, and of the first format's.
    static inline const QString SealedPrefix = QStringLiteral("dmv2:");
    static inline const QString FirstFormatPrefix = QStringLiteral("dmv1:");

    ~Vault();
    Vault(const Vault&) = delete;
    Vault& operator=(const Vault&) = delete;

    // Whether the file has a vault table, letter case ignored.
    static bool exists(store::Connection& connection);
    // Whether a stored value has a sealed form, of either format (whether or not any key opens
    // it).
    static bool isSealed(const QString& stored);
    // Whether the password table holds a value in a sealed form: a file whose vault is missing
    // then must not get a new one, which would leave those values unreadable for good.
    static bool holdsSealedValues(store::Connection& connection);

    // Throws StoreError, with the reason for the user, when create() would refuse the file for
    // what it holds (the first three reasons below); asked before a new master password is.
    static void checkSealable(store::Connection& connection);

    // Makes the vault of a file that has none: the table, a fresh data key wrapped under the
    // master password, and every password in PASS sealed for its entry, all in one
    // transaction, so that either no clear password remains in the file or nothing changed.
    // Throws StoreError, leaving the file as it was, when:
    //   - the file has a vault already, or PASS holds sealed values (its key is missing);
    //   - PASS has triggers, which would see the clear values;
    //   - a password is neither text nor a number, or its bytes are no UTF-8 text: it could
    //     not be sealed without changing it (a BLOB holding UTF-8 is sealed byte for byte);
    //   - an update of one entry does not change exactly that one row;
    //   - the master password is empty, the limits are out of range, or the store fails.
    // The file is rebuilt first (VACUUM, with its temporary storage in memory) to drop what
    // older tools left in its free pages; row ids of every table survive it.
    static std::unique_ptr<Vault> create(store::Connection& connection,
                                         const SecureBytes& masterPassword,
                                         Limits limits = Limits::moderate());

    // Opens the vault of a file with its master password; nullptr when the password is wrong
    // (or the wrapped key was altered, which cannot be told apart). Throws StoreError when the
    // file has no vault or its vault row is damaged: not one row, another version or
    // algorithm, a salt or wrapped key of the wrong size, or limits below libsodium's least or
    // above its SENSITIVE level.
    static std::unique_ptr<Vault> unlock(store::Connection& connection,
                                         const SecureBytes& masterPassword);

    // unlock() in two steps: the vault row read from the file, checked as unlock() checks it;
    // then the key derived from the master password and the data key unwrapped, which needs
    // no file and may run on any thread (it takes the Argon2id time).
    struct Wrapped
    {
        Limits limits;
        QByteArray salt;
        QByteArray wrapped;
    };
    static Wrapped readWrapped(store::Connection& connection);
    static std::unique_ptr<Vault> unwrap(const Wrapped& key, const SecureBytes& masterPassword);

    // Wraps the same data key under a new master password, with a new salt and the vault's
    // limits; the sealed passwords stay as they are. Throws StoreError when the password is
    // empty or the store fails (the old master password then still opens the file).
    void changeMasterPassword(store::Connection& connection, const SecureBytes& newPassword);
    // Puts a wrapping of the file's data key into its vault row, inside the caller's
    // transaction, and records the time in the file's history. Throws StoreError.
    static void writeWrapping(store::Connection& connection, const Wrapped& wrapping);
    // When the vault row's wrapping was last changed by the program; none when the history
    // holds no record of it (the key is wrapped as the file was made).
    static std::optional<qint64> wrappedAt(store::Connection& connection);
    // The version (content hash) of the file's vault row, and whether a file's vault row is
    // that version wrapped anew by the program (its history holds it among the row's earlier
    // versions): only a change of master password rewrites the row, and it keeps the data key,
    // so such a file holds the same key even when it has no sealed value to show it.
    static std::optional<quint64> wrappingVersion(store::Connection& connection);
    static bool wrappedAnewFrom(store::Connection& connection, quint64 earlier);

    // The stored form of a password of the entry; throws StoreError only when the system is
    // out of memory.
    QString seal(const QString& plain, const Entry& entry) const;
    // The password in a stored value of the entry, or nothing when it is not sealed, damaged,
    // sealed under another key, or sealed for another entry.
    std::optional<QString> open(const QString& stored, const Entry& entry) const;

    const Limits& limits() const { return m_limits; }

private:
    Vault(SecureBytes dataKey, Limits limits);
    QString sealBytes(const unsigned char* data, std::size_t size, const Entry& entry) const;

    SecureBytes m_dataKey;
    Limits m_limits;
};

} // namespace passwords
