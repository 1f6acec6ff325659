// The vault row of a password file, as someone who can write the file may leave it: any
// version, algorithm, limits, salt and wrapped key, of any length and type, and any number of
// rows. Unlocking must refuse it (a damaged vault) or find the master password wrong; it must
// never open a key, take hours over the limits or crash.
#include "FuzzCommon.h"

#include "SecureBytes.h"
#include "Sqlite.h"
#include "StoreError.h"
#include "Vault.h"

#include <QList>
#include <sodium.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    // The first byte: how many rows (0 to 3); the rest: the six fields, split at newlines.
    const int rows = data[0] & 3;
    const QList<QByteArray> fields = fuzz::bytesOf(data + 1, size - 1).split('\n');
    store::Connection db = store::Connection::open(QStringLiteral(":memory:"), true);
    // No column types: a field keeps whatever type the input gives it.
    db.exec("CREATE TABLE PASS(site TEXT, user TEXT, password TEXT); "
            "CREATE TABLE vault(version, algorithm, opslimit, memlimit, salt, wrappedkey)");
    store::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO vault VALUES(CAST(?1 AS INTEGER), ?2, CAST(?3 AS INTEGER), "
                       "CAST(?4 AS INTEGER), ?5, ?6)"));
    for (int r = 0; r < rows; ++r) {
        for (int f = 0; f < 6; ++f) {
            insert.bind(f + 1, f < fields.size() ? store::Value(QString::fromUtf8(fields[f]))
                                                 : store::Value());
        }
        (void)insert.step();
        insert.reset();
    }
    // A key derivation the row may ask for within the allowed range, but too slow for a run.
    {
        store::Statement cost = db.prepare(QStringLiteral("SELECT opslimit, memlimit FROM vault"));
        while (cost.step()) {
            const qint64 ops = cost.integer(0);
            const qint64 mem = cost.integer(1);
            if ((ops > 4 && ops <= qint64(crypto_pwhash_OPSLIMIT_SENSITIVE)) ||
                (mem > 65536 && mem <= qint64(crypto_pwhash_MEMLIMIT_SENSITIVE))) {
                return 0;
            }
        }
    }
    try {
        const auto vault = passwords::Vault::unlock(db, passwords::SecureBytes::fromUtf8(u"fuzz"));
        fuzz::require(!vault, "a vault row nobody made opened a key");
    } catch (const store::StoreError& e) {
        fuzz::require(!e.text().isEmpty(), "a damaged vault was refused without a reason");
    }
    return 0;
}
