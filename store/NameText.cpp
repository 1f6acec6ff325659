#include "NameText.h"

#include "CaseFolding.h"
#include "FoldedNames.h"
#include "RecordSource.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace store {

NameText::~NameText()
{
    std::free(m_text);
    std::free(m_entries);
}

template <typename T> void NameText::grow(T*& data, size_t& capacity, size_t needed)
{
    if (needed <= capacity) {
        return;
    }
    const size_t wanted = std::max({needed, capacity * 2, size_t(4096 / sizeof(T))});
    void* moved = std::realloc(data, wanted * sizeof(T));
    if (!moved) {
        throw std::bad_alloc();
    }
    data = static_cast<T*>(moved);
    capacity = wanted;
}

void NameText::append(qint64 rowId, const char* folded, qsizetype size)
{
    if (!m_complete) {
        return;
    }
    if (m_textSize + size_t(size) >= size_t(std::numeric_limits<qint32>::max())) {
        // Offsets past 2 GB do not fit an entry: searches go to the file instead.
        m_complete = false;
        return;
    }
    grow(m_entries, m_entryCapacity, m_entryCount + 1);
    grow(m_text, m_textCapacity, m_textSize + size_t(size));
    m_entries[m_entryCount++] = {rowId, quint32(m_textSize), quint32(size)};
    std::memcpy(m_text + m_textSize, folded, size_t(size));
    m_textSize += size_t(size);
}

namespace {

// Local pointers only, so that the compiler may do many bytes at a time.
void lowerAscii(char* begin, char* const end)
{
    for (; begin != end; ++begin) {
        const auto u = static_cast<unsigned char>(*begin);
        *begin = char(unsigned(u - 'A') < 26u ? u + ('a' - 'A') : u);
    }
}

} // namespace

void NameText::addUtf8(qint64 rowId, QByteArrayView utf8)
{
    if (FoldedNames::isAscii(utf8)) {
        // ASCII folds to its lower case, written straight into the buffer.
        const size_t start = m_textSize;
        append(rowId, utf8.data(), utf8.size());
        if (m_complete) {
            lowerAscii(m_text + start, m_text + m_textSize);
        }
    } else {
        const QByteArray folded = foldCase(QString::fromUtf8(utf8)).toUtf8();
        append(rowId, folded.constData(), folded.size());
    }
    if (m_walked + 1 == m_entryCount) {
        m_walked = m_entryCount;
    }
}

void NameText::add(qint64 rowId, const QString& name)
{
    const QByteArray folded = foldCase(name).toUtf8();
    append(rowId, folded.constData(), folded.size());
}

void NameText::remove(qint64 rowId)
{
    Entry* const walkedEnd = m_entries + m_walked;
    Entry* it = std::lower_bound(m_entries, walkedEnd, rowId,
                                 [](const Entry& e, qint64 id) { return e.rowId < id; });
    for (; it != walkedEnd && it->rowId == rowId; ++it) {
        it->size |= Removed;
    }
    for (Entry* later = walkedEnd; later != m_entries + m_entryCount; ++later) {
        if (later->rowId == rowId) {
            later->size |= Removed;
        }
    }
}

std::vector<qint64> NameText::matching(const SearchPattern& pattern) const
{
    std::vector<qint64> rows;
    auto check = [&](const Entry& e) {
        if (!(e.size & Removed) && pattern.matchesFolded(m_text + e.offset, int(e.size))) {
            rows.push_back(e.rowId);
        }
    };
    const QByteArray literal = pattern.longestRun();
    if (literal.isEmpty()) {
        for (size_t i = 0; i < m_entryCount; ++i) {
            check(m_entries[i]);
        }
    } else {
        const char* text = m_text;
        const size_t total = m_textSize;
        size_t from = 0;
        while (from < total) {
            const void* hit =
                memmem(text + from, total - from, literal.constData(), size_t(literal.size()));
            if (!hit) {
                break;
            }
            const auto at = quint32(static_cast<const char*>(hit) - text);
            // The entry the run was found in: the last one that starts at or before it.
            const auto next =
                std::upper_bound(m_entries, m_entries + m_entryCount, at,
                                 [](quint32 a, const Entry& e) { return a < e.offset; });
            const Entry& e = *(next - 1);
            const quint32 end = e.offset + (e.size & ~Removed);
            if (at + quint32(literal.size()) <= end) {
                check(e);
            }
            // A later find in the same entry adds nothing; one that crosses its end is no find.
            from = std::max<size_t>(end, size_t(at) + 1);
        }
    }
    if (m_walked < m_entryCount) {
        std::sort(rows.begin(), rows.end());
    }
    return rows;
}

} // namespace store
