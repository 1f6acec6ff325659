#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <thread>
#include <vector>

// The names List1 shows, one row each, held once, in the order they were added. Finding the
// first row equal to a name takes a hash look-up, and adding, renaming or removing a row
// changes only its own name's place in the hash, so keeping the list in step with the navigator
// costs the same at any size.
class SiteNameModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    ~SiteNameModel() override;

    const QStringList& names() const { return m_names; }
    // Moves on whenever rows come, go or change, for those who keep rows by number.
    int changes() const { return m_changes; }

    // stillDistinct: the name is known to differ from every row (the file took it as a new
    // unique name), so a model that had no two names equal still has none.
    void append(const QString& name, bool stillDistinct = false);
    // Into an empty model, distinct says that no two names are equal (the file keeps them
    // unique): until the model changes, a name is then found at a hinted row without the hash.
    void appendAll(const QStringList& names, bool distinct = false);
    void setName(int row, const QString& name);
    void remove(int row);
    void clear();

    // The first row equal to the name (letter case counts), -1 for none. The hint is where the
    // row is likely to be (the record's place in the table).
    int firstIndexOf(const QString& name, int hint = -1) const;

    // The view asks for an index of every row it shows: this one answers without the base
    // class's calls back into the model.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // Every row keeps the number it was given when it was added, its slot: its row is its
    // slot less the slots removed before it. The hash holds the first slot of each name.
    struct NameSlots
    {
        int first = 0;
        int count = 0;
    };
    int slotAt(int row) const;
    int rowOfSlot(int slot) const;
    void indexName(const QString& name, int slot);
    // The row at the slot no longer has the name; rows from `from` on are searched for the
    // name's next first row.
    void unindexName(const QString& name, int slot, int from);
    void rebuildIndex() const;
    void finishFreeing();

    QStringList m_names;
    mutable QHash<QString, NameSlots> m_first;
    // Removed slots in ascending order; none while the hash is stale.
    mutable std::vector<int> m_removedSlots;
    mutable int m_nextSlot = 0;
    mutable bool m_indexStale = false;
    // The rows are known to differ from each other: filled so, and only removed from since.
    bool m_distinct = false;
    int m_changes = 0;
    // Frees the names of a long list that was cleared; joined before the next one and when
    // the model goes.
    std::jthread m_freeing;
};
