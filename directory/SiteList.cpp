#include "SiteList.h"

#include "Controls.h"
#include "SiteListAccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <utility>

SiteList::SiteList(QWidget* parent) : QAbstractItemView(parent)
{
    static const bool accessible = [] {
        QAccessible::installFactory(&SiteListAccessible::create);
        return true;
    }();
    (void)accessible;
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setModel(&m_model);
    // Rows that go or a new set of names only move the scroll bars.
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_itemWidth = -1;
        updateGeometries();
        viewport()->update();
    });
    // The selection, not the current index: a mouse press moves the current index before it
    // selects.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.isEmpty()) {
                    tellAssistiveTools(selected.first().top());
                    emit listClick();
                }
            });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on the entry already selected changes nothing, but is still a click.
        if (index.isValid() && index.row() == m_pressedOnSelected) {
            emit listClick();
        }
    });
}

bool SiteList::event(QEvent* event)
{
    // The frame is drawn on the list itself, the entries on its viewport.
    const bool handled = QAbstractItemView::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        controls::drawFocusFrame(this);
    }
    return handled;
}

void SiteList::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnSelected = selectedIndex();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || at.row() != m_pressedOnSelected) {
        m_pressedOnSelected = -1;
    }
    QAbstractItemView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags SiteList::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    // A press on the empty part below the names, or a control click or control space on the
    // selected name, would leave the current site shown with no name selected.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command =
        QAbstractItemView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void SiteList::showEvent(QShowEvent* event)
{
    QAbstractItemView::showEvent(event);
    if (m_scrollWhenShown) {
        m_scrollWhenShown = false;
        scrollTo(currentIndex());
    }
}

void SiteList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QAbstractItemView::mouseDoubleClickEvent(event);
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
    QAbstractItemView::keyPressEvent(event);
}

void SiteList::tellAssistiveTools(int row)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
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

void SiteList::append(const QString& name, bool stillDistinct)
{
    m_distinct = m_distinct && stillDistinct;
    ++m_changes;
    const int slot = m_nextSlot++;
    m_model.append(name);
    if (!m_indexStale) {
        indexName(name, slot);
    }
}

void SiteList::appendAll(const QStringList& names, bool distinct)
{
    if (count() == 0) {
        ++m_changes;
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
    ++m_changes;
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
    ++m_changes;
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
    ++m_changes;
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
    const int previous = selectedIndex();
    const int previousCurrent = currentIndex().row();
    {
        // One notification below, not one for the current change and one for the selection.
        const QSignalBlocker blocker(selectionModel());
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    }
    // A hidden list (the other tab is shown) would lay out every entry to scroll; it scrolls
    // when it is shown instead.
    if (isVisible()) {
        scrollTo(target);
    } else {
        m_scrollWhenShown = true;
    }
    // Only the entries whose look changed are drawn again, where they stand after the scroll,
    // which draws what it uncovers itself.
    for (const int row : {previous, previousCurrent, index}) {
        if (row >= 0 && row < count()) {
            viewport()->update(visualRect(m_model.index(row)));
        }
    }
    tellAssistiveTools(index);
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

// ---- The view: entries one below the other, all of the first entry's height, scrolled an
// entry at a time.

int SiteList::rowHeight() const
{
    if (m_rowHeight <= 0) {
        const QModelIndex probe = m_model.index(0);
        if (!probe.isValid()) {
            // Measured once there is an entry to measure.
            return std::max(fontMetrics().height(), 1);
        }
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        m_rowHeight = std::max(itemDelegate()->sizeHint(option, probe).height(), 1);
    }
    return m_rowHeight;
}

int SiteList::contentWidth() const
{
    if (m_itemWidth < 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex probe = m_model.index(0);
        m_itemWidth = probe.isValid() ? itemDelegate()->sizeHint(option, probe).width() : 0;
    }
    return std::max(m_itemWidth, viewport()->width());
}

int SiteList::rowsShown() const
{
    return std::max(viewport()->height() / rowHeight(), 1);
}

int SiteList::topRow() const
{
    return verticalScrollBar()->value();
}

void SiteList::updateGeometries()
{
    const int rows = count();
    if (rows == 0) {
        m_rowHeight = 0;
        m_itemWidth = -1;
    }
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(rowsShown());
    vertical->setRange(0, std::max(rows - rowsShown(), 0));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(fontMetrics().averageCharWidth(), 1));
    horizontal->setPageStep(viewport()->width());
    horizontal->setRange(0, std::max(contentWidth() - viewport()->width(), 0));
    QAbstractItemView::updateGeometries();
}

void SiteList::doItemsLayout()
{
    // Nothing to place one by one: the scroll bars follow the number of entries.
    updateGeometries();
    QAbstractItemView::doItemsLayout();
}

void SiteList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (start == 0) {
        m_itemWidth = -1;
    }
    updateGeometries();
    viewport()->update();
}

void SiteList::resizeEvent(QResizeEvent* event)
{
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void SiteList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_rowHeight = 0;
        m_itemWidth = -1;
        updateGeometries();
    }
    // Entries drawn in another look are never copied again: let them go.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::PaletteChange) {
        m_keptRows.clear();
    }
    QAbstractItemView::changeEvent(event);
}

int SiteList::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int SiteList::verticalOffset() const
{
    return topRow() * rowHeight();
}

void SiteList::scrollContentsBy(int dx, int dy)
{
    // The vertical scroll bar counts entries.
    viewport()->scroll(dx, dy * rowHeight());
}

void SiteList::verticalScrollbarValueChanged(int value)
{
    // The view's own handling asks the X server where the pointer is, a round trip at every
    // scroll (each arrow that moves the list), only to follow an entry under the pointer; with
    // the pointer away from the entries there is none.
    if (viewport()->underMouse()) {
        QAbstractItemView::verticalScrollbarValueChanged(value);
    }
}

bool SiteList::isIndexHidden(const QModelIndex&) const
{
    return false;
}

QRect SiteList::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != &m_model || index.row() >= count()) {
        return QRect();
    }
    return QRect(-horizontalOffset(), (index.row() - topRow()) * rowHeight(), contentWidth(),
                 rowHeight());
}

QModelIndex SiteList::indexAt(const QPoint& point) const
{
    const int x = point.x() + horizontalOffset();
    if (point.y() < 0 || x < 0 || x >= contentWidth()) {
        return QModelIndex();
    }
    return m_model.index(topRow() + point.y() / rowHeight());
}

void SiteList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= count()) {
        return;
    }
    // The range may not have followed the entries yet.
    updateGeometries();
    const int row = index.row();
    const int shown = rowsShown();
    int top = topRow();
    switch (hint) {
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - shown + 1;
        break;
    case PositionAtCenter:
        top = row - shown / 2;
        break;
    case EnsureVisible:
        if (row < top) {
            top = row;
        } else if (row >= top + shown) {
            top = row - shown + 1;
        }
        break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex SiteList::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = count();
    if (rows == 0) {
        return QModelIndex();
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        return m_model.index(0);
    }
    int row = current.row();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsShown();
        break;
    case MovePageDown:
        row += rowsShown();
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        // One column: there is nothing beside an entry.
        break;
    }
    return m_model.index(std::clamp(row, 0, rows - 1));
}

void SiteList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect area = rect.normalized();
    const int rows = count();
    const int first = std::max(topRow() + area.top() / rowHeight(), 0);
    const int last = std::min(topRow() + area.bottom() / rowHeight(), rows - 1);
    QItemSelection selection;
    if (rows > 0 && area.bottom() >= 0 && first <= last &&
        area.left() + horizontalOffset() < contentWidth()) {
        selection.select(m_model.index(first), m_model.index(last));
    }
    selectionModel()->select(selection, command);
}

QRegion SiteList::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int top = topRow();
    const int bottom = top + rowsShown() + 1;
    for (const QItemSelectionRange& range : selection) {
        const int first = std::max(range.top(), top);
        const int last = std::min(range.bottom(), bottom);
        if (first <= last) {
            region += QRect(-horizontalOffset(), (first - top) * rowHeight(), contentWidth(),
                            (last - first + 1) * rowHeight());
        }
    }
    return region;
}

void SiteList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const int height = rowHeight();
    const int top = topRow();
    const QRect area = event->rect();
    const int first = top + std::max(area.top(), 0) / height;
    const int last = std::min(top + area.bottom() / height, count() - 1);
    QItemSelectionModel* selections = selectionModel();
    option.palette.setCurrentColorGroup(isEnabled() ? QPalette::Normal : QPalette::Disabled);
    // What an entry's look depends on besides its own text and state.
    QByteArray common;
    using drawingkey::add;
    add(common, option.palette.cacheKey());
    add(common, int(option.palette.currentColorGroup()));
    add(common, style());
    add(common, itemDelegate());
    add(common, int(option.direction));
    add(common, int(option.displayAlignment));
    add(common, int(option.textElideMode));
    add(common, option.decorationSize);
    add(common, option.showDecorationSelected);
    common.append(m_fontKey.of(option.font));
    const QRect shown = viewport()->rect();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model.index(row);
        option.rect = visualRect(index);
        option.state = state;
        if (selections && selections->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        const bool outlined = focus && current == index;
        if (outlined) {
            option.state |= QStyle::State_HasFocus;
        }
        QByteArray key = common;
        add(key, option.rect);
        add(key, int(option.state));
        add(key, m_model.names()[row]);
        // Entries are drawn the same way each time: one whose look comes back (the entry left
        // when another is clicked) is copied from when it was last drawn so.
        m_keptRows.draw(painter, option.rect.intersected(shown), key, [&] {
            itemDelegate()->paint(&painter, option, index);
            if (outlined) {
                drawCurrentOutline(painter, option);
            }
        });
    }
}

void SiteList::drawCurrentOutline(QPainter& painter, const QStyleOptionViewItem& option) const
{
    // The style's own mark on the focused entry is a tint of the highlight, which does not show
    // on a selected entry: a dotted outline in the entry's text colour goes round it.
    painter.save();
    QPen pen(palette().color((option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                     : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter.restore();
}
