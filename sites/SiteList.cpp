#include "SiteList.h"

#include <QKeyEvent>
#include <QMouseEvent>

SiteList::SiteList(QWidget* parent) : QListView(parent)
{
    // Uniform sizes let the view lay out a hundred thousand names without measuring each.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(&m_model);
    // The selection, not the current index: a mouse press moves the current index before it
    // selects.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty()) {
                    emit listClick();
                }
            });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // A click on the entry already selected changes nothing, but is still a click.
        if (index.isValid() && index.row() == m_pressedOnSelected) {
            emit listClick();
        }
    });
}

void SiteList::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnSelected = selectedIndex();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || at.row() != m_pressedOnSelected) {
        m_pressedOnSelected = -1;
    }
    QListView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags SiteList::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    // A press on the empty part below the names, or a control click or control space on the
    // selected name, would leave the current site shown with no name selected.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void SiteList::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    if (m_scrollWhenShown) {
        m_scrollWhenShown = false;
        scrollTo(currentIndex());
    }
}

void SiteList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid()) {
        emit listDoubleClick();
    }
}

void SiteList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && selectedIndex() >= 0) {
        event->accept();
        emit entryActivated();
        return;
    }
    QListView::keyPressEvent(event);
}

void SiteList::resetModel()
{
    const QSignalBlocker blocker(selectionModel());
    m_model.setStringList(m_names);
}

void SiteList::append(const QString& name)
{
    const int row = count();
    m_names.append(name);
    m_model.insertRows(row, 1);
    m_model.setData(m_model.index(row), name);
    if (!m_indexStale) {
        m_first.insert(name, m_first.value(name, row));
    }
}

void SiteList::appendAll(const QStringList& names)
{
    if (m_names.isEmpty()) {
        m_names = names;
        resetModel();
        m_indexStale = true;
        return;
    }
    for (const QString& n : names) {
        append(n);
    }
}

void SiteList::setItem(int index, const QString& name)
{
    if (index < 0 || index >= count()) {
        return;
    }
    m_names[index] = name;
    m_model.setData(m_model.index(index), name);
    m_indexStale = true;
}

void SiteList::removeAt(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    m_names.removeAt(index);
    {
        const QSignalBlocker blocker(selectionModel());
        m_model.removeRows(index, 1);
    }
    m_indexStale = true;
}

void SiteList::clear()
{
    m_names.clear();
    m_first.clear();
    m_indexStale = false;
    resetModel();
}

int SiteList::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SiteList::select(int index)
{
    if (index < 0 || index >= count()) {
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->clear();
        return;
    }
    if (selectedIndex() == index) {
        return;
    }
    const QModelIndex target = m_model.index(index);
    {
        // One notification below, not one for the current change and one for the selection.
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    viewport()->update();
    // A hidden list (the other tab is shown) would lay out every entry to scroll; it scrolls
    // when it is shown instead.
    if (isVisible()) {
        scrollTo(target);
    } else {
        m_scrollWhenShown = true;
    }
    emit listClick();
}

void SiteList::rebuildIndex() const
{
    m_first.clear();
    m_first.reserve(m_names.size());
    for (int i = int(m_names.size()) - 1; i >= 0; --i) {
        m_first.insert(m_names[i], i);
    }
    m_indexStale = false;
}

int SiteList::firstIndexOf(const QString& name) const
{
    if (m_indexStale) {
        rebuildIndex();
    }
    return m_first.value(name, -1);
}
