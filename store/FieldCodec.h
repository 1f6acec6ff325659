#pragma once

#include "Sqlite.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// Turns a field's plain text into what the file holds and back, so that the rest of the
// program reads and writes plain text (the password column is sealed this way).
//
// A stored value may be bound to other fields of its record (a password to its site and user),
// so that it cannot be moved to another record unnoticed. Those fields are named by
// boundFields(); encode and decode get their stored values in that order, null for a field the
// table lacks. Whenever a record is saved, a value that its codec could open is encoded again
// from its plain text with the record's new values, in the same statement: a renamed record
// keeps its value readable, and values in an older form take the current one.
class FieldCodec
{
public:
    virtual ~FieldCodec() = default;
    virtual QStringList boundFields() const { return {}; }
    // What the file holds for the plain text; throws StoreError when it cannot be made.
    virtual QString encode(const QString& plain, const QList<Value>& bound) = 0;
    // The plain text of a stored value, or nothing when it cannot be opened (for these bound
    // values).
    virtual std::optional<QString> decode(const QString& stored, const QList<Value>& bound) = 0;
};

} // namespace store
