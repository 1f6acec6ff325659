#include "SiteList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <utility>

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

int SiteList::indexOfSlot(int slot) const
{
    const auto before = std::lower_bound(m_removedSlots.begin(), m_removedSlots.end(), slot);
    return slot - int(before - m_removedSlots.begin());
}

int SiteList::slotAt(int index) const
{
    // Slot minus the removed slots below it grows by one for each live slot and stays for a
    // removed one, so the entry's slot is the one just below the first slot that reaches the
    // next index; it lies between the index and the index plus all removed slots.
    int low = index + 1;
    int high = index + 1 + int(m_removedSlots.size());
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (indexOfSlot(mid) >= index + 1) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low - 1;
}

void SiteList::indexName(const QString& name, int slot)
{
    NameSlots& entry = m_first[name];
    if (entry.count == 0 || slot < entry.first) {
        entry.first = slot;
    }
    ++entry.count;
}

void SiteList::unindexName(const QString& name, int slot, int from)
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
    // The name's first entry went, and the name is on another: the next one takes its place.
    const QStringList& names = m_model.names();
    for (int i = from; i < names.size(); ++i) {
        if (names[i] == name) {
            it->first = slotAt(i);
            return;
        }
    }
}

void SiteList::append(const QString& name)
{
    m_distinct = false;
    const int slot = m_nextSlot++;
    m_model.append(name);
    if (!m_indexStale) {
        indexName(name, slot);
    }
}

void SiteList::appendAll(const QStringList& names, bool distinct)
{
    if (count() == 0) {
        m_distinct = distinct;
        const QSignalBlocker blocker(selectionModel());
        m_model.setNames(names);
        // The hash is made when it is first needed.
        m_first.clear();
        m_removedSlots.clear();
        m_nextSlot = count();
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
    const QString previous = item(index);
    m_model.setName(index, name);
    m_distinct = m_distinct && previous == name;
    if (!m_indexStale && previous != name) {
        const int slot = slotAt(index);
        unindexName(previous, slot, index + 1);
        indexName(name, slot);
    }
}

void SiteList::removeAt(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    const QString name = item(index);
    const int slot = slotAt(index);
    {
        const QSignalBlocker blocker(selectionModel());
        m_model.remove(index);
    }
    m_removedSlots.insert(std::upper_bound(m_removedSlots.begin(), m_removedSlots.end(), slot),
                          slot);
    if (!m_indexStale) {
        unindexName(name, slot, index);
    }
}

void SiteList::clear()
{
    const QSignalBlocker blocker(selectionModel());
    QStringList names = m_model.takeNames();
    QHash<QString, NameSlots> first = std::exchange(m_first, {});
    // Letting go of a long list frees every name one by one, which takes about as long as
    // reading them did: a thread of its own does it when the processor has nothing else to do.
    if (names.size() > 10000) {
        std::thread([names = std::move(names), first = std::move(first)]() mutable {
            sched_param lowest{};
            pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
            first.clear();
            names.clear();
        }).detach();
    }
    m_removedSlots.clear();
    m_nextSlot = 0;
    m_indexStale = false;
    m_distinct = false;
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
    // Made afresh, the slots are the indexes again.
    const QStringList& names = m_model.names();
    m_first.clear();
    m_first.reserve(names.size());
    m_removedSlots.clear();
    m_nextSlot = int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        NameSlots& entry = m_first[names[i]];
        if (entry.count++ == 0) {
            entry.first = i;
        }
    }
    m_indexStale = false;
}

int SiteList::firstIndexOf(const QString& name, int hint) const
{
    // Among entries that all differ, the one that holds the name is the first to.
    if (m_indexStale && m_distinct && hint >= 0 && hint < count() && item(hint) == name) {
        return hint;
    }
    if (m_indexStale) {
        // The list has just been filled and the first entry is asked for (the first site is
        // current): the hash can wait.
        if (count() > 0 && item(0) == name) {
            return 0;
        }
        rebuildIndex();
    }
    const auto it = m_first.constFind(name);
    return it == m_first.constEnd() ? -1 : indexOfSlot(it->first);
}
