// Opens arbitrary bytes as a site or password database and works on every table the program
// reads: the walk, the bulk reads, the look-ups, a new record, an edit and a delete. The store
// may refuse the file with a StoreError at any step; anything else, and a write that touches
// more or fewer rows than it should, is a fault.
#include "FuzzCommon.h"

#include "Database.h"
#include "Recordset.h"
#include "SecureBytes.h"
#include "Vault.h"
#include "VaultCodec.h"

#include <QFile>
#include <memory>

using namespace store;

namespace {

template <typename F> bool attempt(F&& step)
{
    try {
        step();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

// A vault made once for the run, whose codec opens (or fails to open) the password column.
std::shared_ptr<passwords::Vault> runVault()
{
    static std::shared_ptr<passwords::Vault> vault = [] {
        Connection memory = Connection::open(QStringLiteral(":memory:"), true);
        return std::shared_ptr<passwords::Vault>(
            passwords::Vault::create(memory, passwords::SecureBytes::fromUtf8(u"fuzz"),
                                     passwords::Vault::Limits::minimum()));
    }();
    return vault;
}

qint64 rowCount(Database& db, const QString& table)
{
    Statement st =
        db.connection().prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(table)));
    return st.step() ? st.integer(0) : -1;
}

// Triggers may rightly change other rows; the row counts are checked only without them.
bool hasTriggers(Database& db)
{
    Statement st = db.connection().prepare(
        QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'trigger'"));
    return st.step();
}

void work(Database& db, const QString& table, const QString& text)
{
    std::unique_ptr<Recordset> rs;
    if (!attempt([&] { rs = std::make_unique<Recordset>(db, RecordSource::fromTable(table)); })) {
        return;
    }
    const QStringList fields = rs->fieldNames();
    fuzz::require(!fields.isEmpty(), "a result set without fields");
    const qint64 count = rs->recordCount();
    qint64 walked = 0;
    while (!rs->eof() && walked < 64) {
        for (int f = 0; f < fields.size(); ++f) {
            attempt([&] {
                (void)rs->value(f);
                (void)rs->isUnreadable(fields[f]);
            });
        }
        fuzz::require(attempt([&] { rs->moveNext(); }), "MoveNext failed before EOF");
        ++walked;
    }
    fuzz::require(walked == count || walked == 64, "the walk and the record count disagree");
    if (count > 0) {
        attempt([&] {
            rs->moveFirst();
            const QStringList values = rs->collectToEnd(0);
            fuzz::require(values.size() <= count, "more values than records");
            fuzz::require(rs->eof(), "collectToEnd left the result set before EOF");
        });
        attempt([&] { (void)rs->findFirst(fields[0], text); });
        attempt([&] {
            rs->moveFirst();
            (void)rs->scanForExact(fields[0], text);
        });
    }
    bool checkCounts = false;
    attempt([&] { checkCounts = !hasTriggers(db); });
    qint64 before = -1;
    attempt([&] { before = rowCount(db, table); });
    if (attempt([&] {
            rs->addNew();
            rs->setValue(fields[0], text);
            rs->setValue(fields.last(), text + text);
            rs->update();
        })) {
        fuzz::require(rs->recordCount() == count + 1, "a new record did not join the result set");
        qint64 after = -1;
        if (checkCounts && before >= 0 && attempt([&] { after = rowCount(db, table); })) {
            fuzz::require(after == before + 1, "an insert added other than one row");
        }
    }
    if (rs->recordCount() > 0) {
        attempt([&] {
            rs->moveLast();
            rs->setValue(fields.last(), text);
            rs->update();
        });
        attempt([&] { before = rowCount(db, table); });
        const qint64 inSet = rs->recordCount();
        if (attempt([&] {
                rs->moveFirst();
                rs->remove();
            })) {
            fuzz::require(rs->recordCount() == inSet - 1, "a delete left the result set as it was");
            qint64 after = -1;
            if (checkCounts && before >= 0 && attempt([&] { after = rowCount(db, table); })) {
                fuzz::require(after == before - 1, "a delete removed other than one row",
                              QStringLiteral("%1 -> %2").arg(before).arg(after));
            }
            attempt([&] { rs->moveNext(); });
        }
    }
    rs->close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzz::scratchPath(QStringLiteral("fuzz.mdb"));
    QFile::remove(path + QStringLiteral("-journal"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(fuzz::bytesOf(data, size));
    }
    // The text written into the file: the last bytes of the input, whatever they are.
    const QString text = QString::fromUtf8(fuzz::bytesOf(
        data + size - std::min<std::size_t>(size, 24), std::min<std::size_t>(size, 24)));
    std::unique_ptr<Database> db;
    if (!attempt([&] { db = Database::open(path); })) {
        return 0;
    }
    // Waiting for the disk at every write would only slow the run down.
    attempt([&] { db->connection().exec("PRAGMA synchronous = OFF"); });
    passwords::VaultCodec::install(*db, runVault());
    for (const QString& table : {QStringLiteral("WWW"), QStringLiteral("PASS")}) {
        bool present = false;
        attempt([&] { present = db->hasTable(table); });
        if (present) {
            work(*db, table, text);
        }
    }
    // A vault row is read as the program reads it; only a cheap key derivation is let through.
    attempt([&] {
        if (!passwords::Vault::exists(db->connection())) {
            return;
        }
        Statement cost =
            db->connection().prepare(QStringLiteral("SELECT opslimit, memlimit FROM vault"));
        while (cost.step()) {
            if (cost.integer(0) > 4 || cost.integer(1) > 65536) {
                return;
            }
        }
        (void)passwords::Vault::unlock(db->connection(), passwords::SecureBytes::fromUtf8(u"fuzz"));
    });
    return 0;
}
