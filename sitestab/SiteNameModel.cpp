#include "SiteNameModel.h"

#include "IsolatedText.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <utility>

namespace {

// The text an entry is drawn with: a name from a file may hold signs that reorder its letters.
QString shownName(const QString& name)
{
    return platform::isolatedName(name);
}

} // namespace

SiteNameModel::~SiteNameModel()
{
    finishFreeing();
}

void SiteNameModel::finishFreeing()
{
    if (!m_freeing.joinable()) {
        return;
    }
    // Waited for, the freeing is no longer work for an idle moment.
    sched_param normal{};
    pthread_setschedparam(m_freeing.native_handle(), SCHED_OTHER, &normal);
    m_freeing.join();
}

int SiteNameModel::rowOfSlot(int slot) const
{
    const auto before = std::lower_bound(m_removedSlots.begin(), m_removedSlots.end(), slot);
    return slot - int(before - m_removedSlots.begin());
}

int SiteNameModel::slotAt(int row) const
{
    // Slot minus the removed slots below it grows by one for each live slot and stays for a
    // removed one, so the row's slot is the one just below the first slot that reaches the
    // next row; it lies between the row and the row plus all removed slots.
    int low = row + 1;
    int high = row + 1 + int(m_removedSlots.size());
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (rowOfSlot(mid) >= row + 1) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low - 1;
}

void SiteNameModel::indexName(const QString& name, int slot)
{
    NameSlots& entry = m_first[name];
    if (entry.count == 0 || slot < entry.first) {
        entry.first = slot;
    }
    ++entry.count;
}

void SiteNameModel::unindexName(const QString& name, int slot, int from)
{
    const auto it = m_first.find(name);
    if (it == m_first.end()) {
        return;
    }
    if (--it->count == 0) {
        m_first.erase(it);
        return;
    }
    if (it->first != slot) {
        return;
    }
    // The name's first row went, and the name is on another: the next one takes its place.
    for (int i = from; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            it->first = slotAt(i);
            return;
        }
    }
}

void SiteNameModel::append(const QString& name, bool stillDistinct)
{
    m_distinct = m_distinct && stillDistinct;
    ++m_changes;
    const int row = int(m_names.size());
    const int slot = m_nextSlot++;
    beginInsertRows(QModelIndex(), row, row);
    m_names.append(name);
    endInsertRows();
    if (!m_indexStale) {
        indexName(name, slot);
    }
}

void SiteNameModel::appendAll(const QStringList& names, bool distinct)
{
    if (!m_names.isEmpty()) {
        for (const QString& n : names) {
            append(n);
        }
        return;
    }
    ++m_changes;
    m_distinct = distinct;
    beginResetModel();
    m_names = names;
    endResetModel();
    // The hash is made when it is first needed.
    m_first.clear();
    m_removedSlots.clear();
    m_nextSlot = int(m_names.size());
    m_indexStale = true;
}

void SiteNameModel::setName(int row, const QString& name)
{
    if (row < 0 || row >= m_names.size()) {
        return;
    }
    const QString previous = m_names[row];
    ++m_changes;
    m_names[row] = name;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole});
    m_distinct = m_distinct && previous == name;
    if (!m_indexStale && previous != name) {
        const int slot = slotAt(row);
        unindexName(previous, slot, row + 1);
        indexName(name, slot);
    }
}

void SiteNameModel::remove(int row)
{
    if (row < 0 || row >= m_names.size()) {
        return;
    }
    const QString name = m_names[row];
    const int slot = slotAt(row);
    ++m_changes;
    beginRemoveRows(QModelIndex(), row, row);
    m_names.removeAt(row);
    endRemoveRows();
    m_removedSlots.insert(std::upper_bound(m_removedSlots.begin(), m_removedSlots.end(), slot),
                          slot);
    if (!m_indexStale) {
        unindexName(name, slot, row);
    }
}

void SiteNameModel::clear()
{
    ++m_changes;
    beginResetModel();
    QStringList names = std::exchange(m_names, {});
    endResetModel();
    QHash<QString, NameSlots> first = std::exchange(m_first, {});
    m_removedSlots.clear();
    m_nextSlot = 0;
    m_indexStale = false;
    m_distinct = false;
    // Letting go of a long list frees every name one by one (about 40 ms at 1,000,000 names):
    // a thread does it when the processor has nothing else to do. The one before is joined
    // first, so that at most one runs, and the model joins its thread as it goes.
    if (names.size() > 10000) {
        finishFreeing();
        m_freeing = std::jthread([names = std::move(names), first = std::move(first)]() mutable {
            sched_param lowest{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
            first.clear();
            names.clear();
        });
    }
}

int SiteNameModel::firstIndexOf(const QString& name, int hint) const
{
    // Among rows that all differ, the one that holds the name is the first to.
    if (m_indexStale && m_distinct && hint >= 0 && hint < m_names.size() && m_names[hint] == name) {
        return hint;
    }
    if (m_indexStale) {
        // The model has just been filled and the first row is asked for (the first site is
        // current): the hash can wait.
        if (!m_names.isEmpty() && m_names[0] == name) {
            return 0;
        }
        rebuildIndex();
    }
    const auto it = m_first.constFind(name);
    return it == m_first.constEnd() ? -1 : rowOfSlot(it->first);
}

void SiteNameModel::rebuildIndex() const
{
    // Made afresh, the slots are the rows again.
    m_first.clear();
    m_first.reserve(m_names.size());
    m_removedSlots.clear();
    m_nextSlot = int(m_names.size());
    for (int i = 0; i < m_names.size(); ++i) {
        NameSlots& entry = m_first[m_names[i]];
        if (entry.count++ == 0) {
            entry.first = i;
        }
    }
    m_indexStale = false;
}

QModelIndex SiteNameModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= m_names.size() || parent.isValid()) {
        return QModelIndex();
    }
    return createIndex(row, 0);
}

int SiteNameModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant SiteNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    const QString& name = m_names[index.row()];
    return role == Qt::DisplayRole ? shownName(name) : name;
}
