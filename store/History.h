#pragma once

#include "Sqlite.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>
#include <vector>

namespace store {

// The change history each file keeps of its own rows, so that two copies of one file changed
// apart (two computers sharing a synced folder) can be merged exactly (see Merge.h).
//
// The table drovemark_history holds one row per site or log-in the program wrote, and one per
// row it deleted:
//   tbl       the table the row is in (WWW or PASS)
//   row       its row id there; null once the row is deleted (a deleted mark)
//   id        the row's stable id, the same in every copy of the file: 16 random bytes for a
//             row the program added, made from the conflict for a row a merge kept beside a
//             row changed on both sides (see keptId), or made from the row for one it met
//             without history
//   changed   when it was last changed or deleted, milliseconds since 1970 UTC
//   versions  the row's versions, newest first: 8-byte hashes of its content (every column,
//             type and bytes, in the table's order), at most MaxVersions of them
// It is indexed by table and row id only, the look-up of every write; a merge reads it whole.
// The site and password tables keep their columns, and the stock sqlite3 reads and writes them
// as before. The history is written by the store's own write paths in the transaction of each
// write, never by triggers: a file from elsewhere may be hostile, so its triggers are refused
// (the vault's password table) or kept from our writes, and ours would be no different.
//
// Why a row id plus a hash, and the hash as the version:
// - Row ids are what our writes keep: WWW and PASS are ordinary tables whose row ids SQLite
//   never changes on an update; no write of ours moves a row; an undone delete puts the row
//   back with its own row id when it is free; the vault's VACUUM keeps them (see Vault.cpp).
//   But another tool may delete a row and reuse its row id (SQLite gives a new row the largest
//   row id plus one), or VACUUM a table without an index (PASS) and number its rows anew. A history
//   row therefore belongs to the table row at its row id only while that row's content hash is the
//   newest of its versions; one that fails the check is matched by that hash to a row that has no
//   history of its own (a row moved by VACUUM), and failing that counts as deleted. A table row no
//   history row matches (older files, rows written by other tools, rows another tool changed, rows
//   of an import, see addedTogether) has no history yet: it counts as changed when the file was
//   last written (the file's modification time) or when its import ran, and its id is made from its
//   table, row id and hash, so that two copies of one older file give the same unchanged row the
//   same id. The first change the program makes to such a row records it under that id.
// - A content hash as the version makes "changed since the copies parted" a question each file
//   can answer without a common ancestor file: a side holds a change the other lacks exactly
//   when the other's newest version is among its versions. A row whose content returned to an
//   earlier version is then rightly taken as unchanged. Only more than MaxVersions changes on
//   one side apart lose the link, and the merge then keeps both versions, losing nothing.
// - A re-seal of a password (the vault sealing a file's clear passwords) is not a change of what
//   the user stored: it adds the new hash as a version, so the row still matches and still
//   descends from its clear self, but keeps the change time, so that it never wins a conflict
//   against a real change made elsewhere. A change of master password writes no row at all
//   (the data key stays; only its wrapping changes).
// - The change time only orders the two sides of a conflict (the later change takes the row);
//   computers whose clocks disagree may pick the other winner, but both versions are kept.
// - Deleted marks are kept at least DeletedMarkDays days; the merge prunes older ones.
namespace history {

inline constexpr int MaxVersions = 32;
inline constexpr int DeletedMarkDays = 180;

// A row's versions, newest first.
using Versions = QVector<quint64>;

// Makes the history tables when the file has none yet, and tells whether the file keeps a
// history: not when tables of their names are not the program's own (other columns, triggers,
// a view), which are then left alone and no history is written. Throws StoreError.
bool ensureTable(Connection& connection);
// Whether the file has history tables of the program's own; throws StoreError.
bool hasTable(Connection& connection);

// The hash of a row's content: columns first to columnCount - 1 of the statement's current row.
quint64 contentHash(const Statement& statement, int first, int columnCount);
// The hash of the table row with that row id; none when there is no such row.
std::optional<quint64> rowHash(Connection& connection, const QString& table, qint64 rowId);
// The id a row without history is known by: made from its table, row id and content hash.
QByteArray derivedId(const QString& table, qint64 rowId, quint64 hash);
QByteArray randomId();
// The id of the row a merge keeps beside a row changed on both sides: made from that row's id
// and the newest version of the change that lost, so that every copy which merges the same
// conflict keeps it under the same id, and a merge of two such copies keeps it once.
QByteArray keptId(const QByteArray& id, quint64 loser);
QByteArray packVersions(const Versions& versions);
Versions unpackVersions(QByteArrayView bytes);
// The versions of a, then those of b that a lacks, at most MaxVersions.
Versions unite(const Versions& a, const Versions& b);
qint64 now();

// Writes one history row: over the one with the history table's own row id over, or as a new
// one, in a file ensureTable has said keeps a history. Throws StoreError.
void write(Connection& connection, std::optional<qint64> over, const QByteArray& id,
           const QString& table, std::optional<qint64> rowId, qint64 changed,
           const Versions& versions);

// Rows an import added in one transaction, whose row ids are consecutive (SQLite gives each the
// largest row id plus one), recorded in drovemark_batches (tbl, first, last, changed) as one
// row for the whole import: a history row for each would make a large import take half as
// long again. They have no history rows of their own, so they are known by the ids made from
// their content (as rows without history are; two copies that import the same file after they
// parted then hold the same rows once merged, not twice) and changed at the time of the import.
struct Batch
{
    qint64 first;
    qint64 last;
    qint64 changed;
};
int addedTogether(Connection& connection, const QString& table, qint64 lastRowId, qint64 count);
std::vector<Batch> batches(Connection& connection, const QString& table);

// Each of these runs inside the transaction of the write it records and returns the number of
// history rows it wrote (for Database::followWrite). All throw StoreError.

// A row was inserted: a new id, changed now.
int inserted(Connection& connection, const QString& table, qint64 rowId);
// A deleted row was put back: it takes the id of the latest deleted mark of the table whose
// newest version is its content, when there is one, and a new id otherwise.
int restored(Connection& connection, const QString& table, qint64 rowId);

// What the history knows of one row, read before the row is changed or deleted.
class RowStamp
{
public:
    RowStamp(Connection& connection, const QString& table, qint64 rowId);
    // The row now holds new content, changed now.
    int changed();
    // The row's value was sealed anew; what it means is unchanged (see above).
    int resealed();
    int deleted();
    // When the history recorded the row's last change; none when it holds no record of it (the
    // row was never changed by the program since the history began).
    std::optional<qint64> recordedChange() const
    {
        return m_stored ? std::optional<qint64>(m_changed) : std::nullopt;
    }
    // The row's versions, newest first: its content now and the contents it had before.
    const Versions& versions() const { return m_versions; }

private:
    int record(std::optional<qint64> rowId, qint64 changed, const Versions& versions);

    Connection& m_connection;
    QString m_table;
    qint64 m_rowId;
    // Whether the file kept a history of its own when the row was read.
    bool m_kept = false;
    // The row's history row (by the history table's own row id), when it has one.
    std::optional<qint64> m_stored;
    QByteArray m_id;
    qint64 m_changed = 0;
    Versions m_versions;
    // A history row left at this row id by a row another tool deleted: it becomes a mark.
    std::optional<qint64> m_stale;
};

} // namespace history
} // namespace store
