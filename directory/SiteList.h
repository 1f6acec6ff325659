#pragma once

#include "SiteNameModel.h"

#include <QHash>
#include <QListView>
#include <vector>

// The list of site names, List1. Entries stay in the order they were added. Any change of the
// selection, by the user or by code, raises listClick, as does a click on the entry that is
// already selected. Finding the first entry equal to a name takes a hash look-up, and adding,
// renaming or removing an entry changes only its own name's place in the hash, so keeping the
// list in step with the navigator costs the same at any size.
class SiteList : public QListView
{
    Q_OBJECT

public:
    explicit SiteList(QWidget* parent = nullptr);

    int count() const { return int(m_model.names().size()); }
    QString item(int index) const { return m_model.names().value(index); }
    const QStringList& items() const { return m_model.names(); }
    void append(const QString& name);
    // Into an empty list, distinct says that no two names are equal (the file keeps them
    // unique): until the list changes, a name is then found at a hinted entry without the hash.
    void appendAll(const QStringList& names, bool distinct = false);
    void setItem(int index, const QString& name);
    void removeAt(int index);
    void clear();

    // The selected entry, -1 for none.
    int selectedIndex() const;
    // Selects an entry (-1 selects none); a change of the selection raises listClick.
    void select(int index);
    // The first entry equal to the name (letter case counts), -1 for none.
    // The hint is where the entry is likely to be (the record's place in the table).
    int firstIndexOf(const QString& name, int hint = -1) const;

signals:
    void listClick();
    void listDoubleClick();
    // Enter or Return on the selected entry.
    void entryActivated();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The selection names the current site: the user may pick another entry, never none.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    // Every entry keeps the number it was given when it was added, its slot: its index is its
    // slot less the slots removed before it. The hash holds the first slot of each name.
    struct NameSlots
    {
        int first = 0;
        int count = 0;
    };
    int slotAt(int index) const;
    int indexOfSlot(int slot) const;
    void indexName(const QString& name, int slot);
    // The entry at the slot no longer has the name; entries from index on are searched for
    // the name's next first entry.
    void unindexName(const QString& name, int slot, int from);
    void rebuildIndex() const;

    SiteNameModel m_model;
    mutable QHash<QString, NameSlots> m_first;
    // Removed slots in ascending order; none while the hash is stale.
    mutable std::vector<int> m_removedSlots;
    mutable int m_nextSlot = 0;
    mutable bool m_indexStale = false;
    // The entries are known to differ from each other: filled so, and only removed from since.
    bool m_distinct = false;
    int m_pressedOnSelected = -1;
    bool m_scrollWhenShown = false;
};
