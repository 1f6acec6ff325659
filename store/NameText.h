#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdlib>
#include <vector>

namespace store {

class SearchPattern;

// The folded text of the names of a table's unique field, one entry a row, all in one buffer,
// so that a search runs through memory instead of through the file: the longest run of the
// pattern without a wildcard is looked for in the buffer at once, and only the entries it is
// found in are matched in full. Filled by the walk that fills the name list and followed on
// every write of the connection, as the row ids are.
class NameText
{
public:
    NameText() = default;
    NameText(const NameText&) = delete;
    NameText& operator=(const NameText&) = delete;
    ~NameText();

    // The name a walk reads for a row; the walk goes in row id order.
    void addUtf8(qint64 rowId, QByteArrayView utf8);
    // The name written to a row; the row must hold no entry.
    void add(qint64 rowId, const QString& name);
    void remove(qint64 rowId);
    // Whether the buffer could hold every name (it is given up past 2 GB).
    bool complete() const { return m_complete; }
    // The rows whose name matches the pattern, in row id order.
    std::vector<qint64> matching(const SearchPattern& pattern) const;

private:
    struct Entry
    {
        qint64 rowId = 0;
        quint32 offset = 0;
        // The high bit marks an entry whose row has gone.
        quint32 size = 0;
    };
    static constexpr quint32 Removed = 0x80000000u;
    void append(qint64 rowId, const char* folded, qsizetype size);

    // Grown with realloc, which moves a large block's pages rather than copying them: the
    // walk of a million names fills both without copying or touching them twice.
    template <typename T> static void grow(T*& data, size_t& capacity, size_t needed);
    char* m_text = nullptr;
    size_t m_textSize = 0;
    size_t m_textCapacity = 0;
    // In buffer order; those from the walk come first and in row id order as well.
    Entry* m_entries = nullptr;
    size_t m_entryCount = 0;
    size_t m_entryCapacity = 0;
    size_t m_walked = 0;
    bool m_complete = true;
};

} // namespace store
