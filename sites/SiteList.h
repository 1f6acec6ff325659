#pragma once

#include <QHash>
#include <QListView>
#include <QStringListModel>

// The list of site names, List1. Entries stay in the order they were added. Any change of the
// selection, by the user or by code, raises listClick, as does a click on the entry that is
// already selected. Finding the first entry equal to a name takes a hash look-up, so keeping
// the list in step with the navigator costs the same at any size.
class SiteList : public QListView
{
    Q_OBJECT

public:
    explicit SiteList(QWidget* parent = nullptr);

    int count() const { return int(m_names.size()); }
    QString item(int index) const { return m_names.value(index); }
    const QStringList& items() const { return m_names; }
    void append(const QString& name);
    void appendAll(const QStringList& names);
    void setItem(int index, const QString& name);
    void removeAt(int index);
    void clear();

    // The selected entry, -1 for none.
    int selectedIndex() const;
    // Selects an entry (-1 selects none); a change of the selection raises listClick.
    void select(int index);
    // The first entry equal to the name (letter case counts), -1 for none.
    int firstIndexOf(const QString& name) const;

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
    void resetModel();
    void rebuildIndex() const;

    QStringList m_names;
    QStringListModel m_model;
    mutable QHash<QString, int> m_first;
    mutable bool m_indexStale = false;
    int m_pressedOnSelected = -1;
    bool m_scrollWhenShown = false;
};
