#pragma once

#include "SecureBytes.h"
#include "Sqlite.h"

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
//   version     INTEGER  format of this row and of the sealed values; 1
//   algorithm   TEXT     the password hash: "argon2id13"
//   opslimit    INTEGER  Argon2id passes
//   memlimit    INTEGER  Argon2id memory, in bytes
//   salt        TEXT     base64 of the 16-byte random salt
//   wrappedkey  TEXT     base64 of a 24-byte nonce followed by the sealed 32-byte data key and
//                        its 16-byte tag
// The limits are read from the row whenever the vault is unlocked: each file keeps the cost
// it was made with.
//
// A sealed password is the text "dmv1:" followed by base64 of a fresh 24-byte nonce, the
// ciphertext and its tag. Its additional data is the column and the format version,
// "PASS.password|v1", and deliberately not the row id: SQLite may renumber the rows of a table
// without an integer primary key when it rebuilds the table, and a sealed value must stay
// readable through that.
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

    static inline const QString SealedPrefix = QStringLiteral("dmv1:");

    ~Vault();
    Vault(const Vault&) = delete;
    Vault& operator=(const Vault&) = delete;

    // Whether the file has a vault table, letter case ignored.
    static bool exists(store::Connection& connection);

    // Makes the vault of a file that has none: the table, a fresh data key wrapped under the
    // master password, and every clear password in PASS sealed, all in one transaction, so
    // that either no clear password remains in the file or nothing changed. Values that
    // already have the sealed form are left alone. Throws StoreError when the file has a vault
    // already, when the master password is empty, when the limits are out of range, or when
    // the store fails (the file is then unchanged). The file is rebuilt first (VACUUM), which
    // may renumber the rows of PASS: make the vault before any result set on PASS is opened.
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

    // Wraps the same data key under a new master password, with a new salt and the vault's
    // limits; the sealed passwords stay as they are. Throws StoreError when the password is
    // empty or the store fails (the old master password then still opens the file).
    void changeMasterPassword(store::Connection& connection, const SecureBytes& newPassword);

    // The stored form of a password; throws StoreError only when the system is out of memory.
    QString seal(const QString& plain) const;
    // The password in a stored value, or nothing when it is not sealed, damaged, or sealed
    // under another key.
    std::optional<QString> open(const QString& stored) const;

    const Limits& limits() const { return m_limits; }

private:
    Vault(SecureBytes dataKey, Limits limits);

    SecureBytes m_dataKey;
    Limits m_limits;
};

} // namespace passwords
