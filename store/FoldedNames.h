#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace store {

// The names of a table's unique field that are not all ASCII, by a hash of their folded text.
// An ASCII name folds to its ASCII lower case, which the file's NOCASE name index finds in any
// letter case; together the two tell which rows may hold a name, letter case ignored, without
// walking the table. Hashes can collide: the caller compares the rows it is given.
class FoldedNames
{
public:
    static bool isAscii(QByteArrayView utf8);
    static bool isAscii(const QString& text);

    // The name stored in a row; kept only when it is not all ASCII.
    void add(qint64 rowId, const QString& name);
    // The same for a row a walk reads, which is not in the names yet.
    void addUtf8(qint64 rowId, QByteArrayView utf8);
    void remove(qint64 rowId);
    // The rows whose name may fold to the text (already folded), in no particular order.
    QList<qint64> rowsFoldingTo(const QString& folded) const;

private:
    static size_t key(const QString& folded);

    QMultiHash<size_t, qint64> m_rows;
    QHash<qint64, size_t> m_keys;
};

} // namespace store
