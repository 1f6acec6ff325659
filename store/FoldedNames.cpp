#include "FoldedNames.h"

#include "CaseFolding.h"

#include <cstring>

namespace store {

bool FoldedNames::isAscii(QByteArrayView utf8)
{
    // Eight bytes at a time: this runs on every name of a walk.
    const char* data = utf8.data();
    qsizetype i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & 0x8080808080808080ull) {
            return false;
        }
    }
    for (; i < utf8.size(); ++i) {
        if (static_cast<unsigned char>(data[i]) & 0x80) {
            return false;
        }
    }
    return true;
}

bool FoldedNames::isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

size_t FoldedNames::key(const QString& folded)
{
    return qHash(folded, size_t(0));
}

void FoldedNames::add(qint64 rowId, const QString& name)
{
    remove(rowId);
    if (isAscii(name)) {
        return;
    }
    const size_t k = key(foldCase(name));
    m_rows.insert(k, rowId);
    m_keys.insert(rowId, k);
}

void FoldedNames::addUtf8(qint64 rowId, QByteArrayView utf8)
{
    if (isAscii(utf8)) {
        return;
    }
    // A walk gives each row once: nothing of the row is there to take out first.
    const size_t k = key(foldCase(QString::fromUtf8(utf8)));
    m_rows.insert(k, rowId);
    m_keys.insert(rowId, k);
}

void FoldedNames::remove(qint64 rowId)
{
    const auto it = m_keys.constFind(rowId);
    if (it == m_keys.constEnd()) {
        return;
    }
    m_rows.remove(*it, rowId);
    m_keys.erase(it);
}

QList<qint64> FoldedNames::rowsFoldingTo(const QString& folded) const
{
    return m_rows.values(key(folded));
}

} // namespace store
