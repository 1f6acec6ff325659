#pragma once

#include "SiteNameModel.h"

#include <QAccessible>
#include <QTableView>

// The list of site names, List1: a one-column table without headers over the names' model,
// every entry of one height, so that adding or removing an entry places the others without
// measuring them (a list view lays out every entry again whenever one comes or goes). Entries
// stay in the order they were added. Any change of the selection, by the user or by code, raises
// listClick, as does a click on the entry that is already selected.
class SiteList : public QTableView
{
    Q_OBJECT

public:
    explicit SiteList(QWidget* parent = nullptr);

    int count() const { return int(m_model.names().size()); }
    QString item(int index) const { return m_model.names().value(index); }
    const QStringList& items() const { return m_model.names(); }
    // stillDistinct: the name is known to differ from every entry (the file took it as a new
    // unique name), so a list that had no two names equal still has none.
    void append(const QString& name, bool stillDistinct = false)
    {
        m_model.append(name, stillDistinct);
    }
    // Into an empty list, distinct says that no two names are equal (the file keeps them
    // unique): until the list changes, a name is then found at a hinted entry without the hash.
    void appendAll(const QStringList& names, bool distinct = false);
    void setItem(int index, const QString& name) { m_model.setName(index, name); }
    void removeAt(int index);
    void clear();

    // The selected entry, -1 for none.
    int selectedIndex() const;
    // Selects an entry (-1 selects none); a change of the selection raises listClick.
    void select(int index);
    // Moves on whenever entries come, go or change, for those who keep entries by row.
    int changes() const { return m_model.changes(); }
    // The first entry equal to the name (letter case counts), -1 for none.
    // The hint is where the entry is likely to be (the record's place in the table).
    int firstIndexOf(const QString& name, int hint = -1) const
    {
        return m_model.firstIndexOf(name, hint);
    }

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
    void changeEvent(QEvent* event) override;
    void verticalScrollbarValueChanged(int value) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // The selection names the current site: the user may pick another entry, never none.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    // Every entry as high as the font's text needs.
    void fitRowHeight();
    // A screen reader hears of the entry selected or no longer selected, and of the entry gone
    // to while the list has the keyboard focus.
    void tellAssistiveTools(QAccessible::Event what, int row);

    SiteNameModel m_model;
    int m_pressedOnSelected = -1;
    // While entries are taken out, the view moves its current entry by itself.
    bool m_removingRows = false;
};
