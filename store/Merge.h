#pragma once

#include "Sqlite.h"

#include <QList>
#include <QString>
#include <functional>

namespace store {

class Database;

// One row a merge names in its report: a site by its name, a log-in by its site and user
// (never a password).
struct MergedRow
{
    QString table;
    QString name;
    QString user;
    bool operator==(const MergedRow&) const = default;
};

// What one side of a merge did since the copies parted.
struct MergeSide
{
    // Rows it added.
    QList<MergedRow> added;
    // Rows it changed, the winners of a change on both sides and changes kept over the
    // other side's delete among them.
    QList<MergedRow> changed;
    // Rows it deleted that the other side had not changed since.
    QList<MergedRow> deleted;
    // Its versions of rows changed on both sides that lost to the later change: kept as rows
    // of their own, named by the name they are kept under.
    QList<MergedRow> keptTwice;
    int count() const
    {
        return int(added.size() + changed.size() + deleted.size() + keptTwice.size());
    }
};

struct MergeReport
{
    // What this file did: it holds all of it already.
    MergeSide here;
    // What the copy did: brought into this file by the merge.
    MergeSide copy;
    // Whether the copy held nothing new, so that the file was left as it was.
    bool unchanged() const { return copy.count() == 0; }
};

// Takes a password value as the copy stores it, with the site and user it belongs to, and
// returns the value to store in this file, or throws StoreError (which undoes the whole merge).
// A copy sealed under this file's key may have its values copied as they are: a sealed value
// is bound to its entry's site and user, and the merge keeps both.
using Reseal = std::function<Value(const Value& stored, const QString& site, const QString& user)>;

// Merges a copy of the open file (another file of the same kind, such as the conflict copy a
// sync program leaves) into it, in one transaction, by the change history each file keeps (see
// History.h). Each of the program's tables that both files have is merged by these rules:
// - a row added on either side is kept;
// - a row deleted on one side and not changed on the other since is deleted; one the other
//   side changed since is kept with that change (a change wins over a delete);
// - a row changed on one side only takes that change;
// - a row changed on both sides takes the later change, and the earlier is kept as a row of its
//   own: a site named "NAME (conflict yyyy-MM-dd)" (the local date of the earlier change), a
//   log-in as a second log-in of the same site and user;
// - site names that then clash, letter case ignored, are told apart by uniqueSiteName.
// The password column of rows brought in from the copy passes through reseal when it is set.
// A merge that brings nothing new writes nothing. Throws StoreError, leaving the file as it
// was, when the copy cannot be read or a write fails.
MergeReport mergeCopy(Database& into, const QString& copyPath, const Reseal& reseal = {});

// The name a site takes when its own is taken (isTaken tells, letter case ignored): "NAME
// (host)" with the host of its address, then "NAME (2)", "NAME (3)" and on.
QString uniqueSiteName(const QString& name, const QString& address,
                       const std::function<bool(const QString&)>& isTaken);

} // namespace store
