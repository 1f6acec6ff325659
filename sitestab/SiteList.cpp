#include "SiteList.h"

#include "Controls.h"
#include "SiteListAccessible.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The style's own mark on the focused entry is a tint of the highlight, which does not show on
// a selected entry: a dotted outline in the entry's text colour goes round it.
//
// An entry is drawn again far more often than it changes: a click draws the entry left and the
// entry clicked, each in a look it has often had before. The style lays the text out twice at
// every drawing (once to place it, once to draw it), so an entry's drawing is kept in the
// pixmap cache under everything it depends on and copied back when the same look comes again.
class OutlinedCurrent : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const QWidget* viewport = view ? view->viewport() : nullptr;
        // The drawing is kept over the viewport's own plain background, so that a copy gives
        // the very pixels drawing in place would.
        const QBrush background =
            viewport ? viewport->palette().brush(viewport->backgroundRole()) : QBrush();
        if (!viewport || option.rect.isEmpty() || !viewport->autoFillBackground() ||
            background.style() != Qt::SolidPattern ||
            painter->transform().type() > QTransform::TxTranslate) {
            draw(painter, option, index);
            return;
        }
        // The key: the look's numbers as they lie in memory (everything the style reads of
        // an entry that shows only its text), the font's key and the text. Made at every
        // drawing, so made without formatting.
        struct Look
        {
            quintptr style;
            qint64 palette;
            qreal ratio;
            int width, height;
            uint state;
            QRgb background;
            int direction;
            uint features;
            int elide;
            uint alignment;
            int position;
            int unused = 0; // no padding, whose bytes would be left undefined
        };
        static_assert(sizeof(Look) == 64);
        const Look look{quintptr(view->style()),
                        option.palette.cacheKey(),
                        painter->device()->devicePixelRatio(),
                        option.rect.width(),
                        option.rect.height(),
                        uint(option.state),
                        background.color().rgba(),
                        int(option.direction),
                        uint(option.features),
                        int(option.textElideMode),
                        uint(option.displayAlignment),
                        int(option.viewItemPosition)};
        if (option.font != m_font || m_fontKey.isEmpty()) {
            m_font = option.font;
            m_fontKey = option.font.key();
        }
        const qreal ratio = look.ratio;
        QString key(reinterpret_cast<const QChar*>(&look), sizeof(Look) / sizeof(QChar));
        key += m_fontKey;
        key += index.data(Qt::DisplayRole).toString();
        QPixmap kept;
        if (!QPixmapCache::find(key, &kept)) {
            // Drawn on an image kept for the purpose, whose painting engine is made once (a
            // new one for each new pixmap costs more than the copy), then copied.
            const QSize pixels = option.rect.size() * ratio;
            if (m_scratch.size() != pixels) {
                m_scratch = QImage(pixels, QImage::Format_RGB32);
            }
            m_scratch.setDevicePixelRatio(ratio);
            m_scratch.fill(background.color());
            QPainter inScratch(&m_scratch);
            QStyleOptionViewItem atOrigin = option;
            atOrigin.rect.moveTo(0, 0);
            draw(&inScratch, atOrigin, index);
            inScratch.end();
            kept = QPixmap::fromImage(m_scratch.copy());
            QPixmapCache::insert(key, kept);
        }
        painter->drawPixmap(option.rect.topLeft(), kept);
    }

private:
    void draw(QPainter* painter, const QStyleOptionViewItem& option,
              const QModelIndex& index) const
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus)) {
            return;
        }
        painter->save();
        QPen pen(option.palette.color(
            (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter->setPen(pen);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    mutable QImage m_scratch;
    mutable QFont m_font;
    mutable QString m_fontKey;
};

} // namespace

SiteList::SiteList(QWidget* parent) : QTableView(parent)
{
    // A table's own interface for screen readers counts its hidden headers as cells: the
    // list's own names them as a list of the names.
    static const bool accessible = [] {
        QAccessible::installFactory(&SiteListAccessible::create);
        return true;
    }();
    (void)accessible;
    setItemDelegate(new OutlinedCurrent(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list; a name too long to show whole is cut, on one line.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // Rows of one fixed height are placed by number, never measured.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    setModel(&m_model);
    fitRowHeight();
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on the entry already selected changes nothing, but is still a click.
        if (index.isValid() && index.row() == m_pressedOnSelected) {
            emit listClick();
        }
    });
}

void SiteList::fitRowHeight()
{
    // What the item delegate asks of the style for an entry of one line of text.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    verticalHeader()->setDefaultSectionSize(std::max(size.height(), 1));
}

bool SiteList::event(QEvent* event)
{
    // The frame is drawn on the list itself, the entries on its viewport.
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::Paint && hasFocus()) {
        controls::drawFocusFrame(this);
    }
    return handled;
}

void SiteList::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitRowHeight();
    }
}

void SiteList::mousePressEvent(QMouseEvent* event)
{
    m_pressedOnSelected = selectedIndex();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid() || at.row() != m_pressedOnSelected) {
        m_pressedOnSelected = -1;
    }
    QTableView::mousePressEvent(event);
}

QItemSelectionModel::SelectionFlags SiteList::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const
{
    // A press on the empty part below the names, or a control click or control space on the
    // selected name, would leave the current site shown with no name selected.
    if (!index.isValid()) {
        return QItemSelectionModel::NoUpdate;
    }
    // The view moves the current entry on when the one under it is taken out: that selects
    // no other name and is no click (it would show another site and save into it).
    if (m_removingRows) {
        return QItemSelectionModel::NoUpdate;
    }
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::NoUpdate;
    }
    return command;
}

void SiteList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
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
    QTableView::keyPressEvent(event);
}

QModelIndex SiteList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // In a table Home and End go along the row; in a list they go to the first and last entry.
    if (action == MoveHome || action == MoveEnd) {
        modifiers |= Qt::ControlModifier;
    }
    return QTableView::moveCursor(action, modifiers);
}

void SiteList::verticalScrollbarValueChanged(int value)
{
    // The view's own handling asks the X server where the pointer is, a round trip at every
    // scroll (each arrow that moves the list), only to follow an entry under the pointer; with
    // the pointer away from the entries there is none.
    if (viewport()->underMouse()) {
        QTableView::verticalScrollbarValueChanged(value);
    }
}

void SiteList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Past the table's own handling, which tells screen readers of cells numbered with the
    // headers, not of the list's entries.
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!deselected.isEmpty()) {
        tellAssistiveTools(QAccessible::SelectionRemove, deselected.first().top());
    }
    if (!selected.isEmpty()) {
        tellAssistiveTools(QAccessible::Selection, selected.first().top());
        emit listClick();
    }
}

void SiteList::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    m_removingRows = true;
    QTableView::rowsAboutToBeRemoved(parent, start, end);
    m_removingRows = false;
}

void SiteList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // As for the selection: the focus is told by entry.
    QAbstractItemView::currentChanged(current, previous);
    if (current.isValid() && hasFocus()) {
        tellAssistiveTools(QAccessible::Focus, current.row());
    }
}

void SiteList::tellAssistiveTools(QAccessible::Event what, int row)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent event(this, what);
    event.setChild(row);
    QAccessible::updateAccessibility(&event);
}

void SiteList::appendAll(const QStringList& names, bool distinct)
{
    // A new set of names selects none; the caller selects.
    m_model.appendAll(names, distinct);
}

void SiteList::removeAt(int index)
{
    m_model.remove(index);
}

void SiteList::clear()
{
    m_model.clear();
}

int SiteList::selectedIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SiteList::select(int index)
{
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
        return;
    }
    if (selectedIndex() == index) {
        return;
    }
    const QModelIndex target = m_model.index(index);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    scrollTo(target);
}
