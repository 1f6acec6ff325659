#pragma once

#include "KeptDrawings.h"
#include "SiteNameModel.h"

#include <QAbstractItemView>
#include <QHash>
#include <vector>

// The list of site names, List1. Entries stay in the order they were added. Any change of the
// selection, by the user or by code, raises listClick, as does a click on the entry that is
// already selected. Finding the first entry equal to a name takes a hash look-up, and adding,
// renaming or removing an entry changes only its own name's place in the hash, so keeping the
// list in step with the navigator costs the same at any size. Every entry has the height of the
// first, so that showing, adding or removing an entry places the others without measuring them:
// a plain list view lays out every entry again whenever one comes or goes.
class SiteList : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit SiteList(QWidget* parent = nullptr);

    int count() const { return int(m_model.names().size()); }
    QString item(int index) const { return m_model.names().value(index); }
    const QStringList& items() const { return m_model.names(); }
    // stillDistinct: the name is known to differ from every entry (the file took it as a new
    // unique name), so a list that had no two names equal still has none.
    void append(const QString& name, bool stillDistinct = false);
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
    // Moves on whenever entries come, go or change, for those who keep entries by row.
    int changes() const { return m_changes; }
    // The first entry equal to the name (letter case counts), -1 for none.
    // The hint is where the entry is likely to be (the record's place in the table).
    int firstIndexOf(const QString& name, int hint = -1) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

signals:
    void listClick();
    void listDoubleClick();
    // Enter or Return on the selected entry.
    void entryActivated();

protected:
    // While the list has the keyboard focus, its frame is drawn in the highlight colour and the
    // current entry in a dotted outline, so that a user moving with the keys sees where they are.
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void verticalScrollbarValueChanged(int value) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    // The selection names the current site: the user may pick another entry, never none.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    // The height of an entry and the width of the list's content, from the first entry.
    int rowHeight() const;
    int contentWidth() const;
    // Entries that fit whole in the viewport, at least one.
    int rowsShown() const;
    int topRow() const;
    void drawCurrentOutline(QPainter& painter, const QStyleOptionViewItem& option) const;
    // A screen reader hears of the entry selected, and of the entry gone to while the list has
    // the keyboard focus.
    void tellAssistiveTools(int row);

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
    mutable int m_rowHeight = 0;
    mutable int m_itemWidth = -1;
    KeptDrawings m_keptRows;
    drawingkey::FontKey m_fontKey;
    int m_changes = 0;
};
