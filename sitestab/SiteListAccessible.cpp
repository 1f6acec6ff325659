#include "SiteListAccessible.h"

#include "SiteList.h"

#include <QPointer>
#include <QScrollBar>

namespace {

// One entry of the list, by its row. Once entries come, go or change, a tool that kept it
// finds it no longer valid rather than naming the entry that moved into its row.
class SiteItemAccessible : public QAccessibleInterface
{
public:
    SiteItemAccessible(SiteList* list, int row)
        : m_list(list), m_row(row), m_changes(list->changes())
    {
    }

    int row() const { return m_row; }

    bool isValid() const override
    {
        return m_list && m_list->changes() == m_changes && m_row < m_list->count();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_list->item(m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid()) {
            return QRect();
        }
        const QRect shown = drawnAt();
        return QRect(m_list->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_list->selectedIndex() == m_row;
        state.focused = m_list->hasFocus() && m_list->currentIndex().row() == m_row;
        state.offscreen = !m_list->isVisible() || !m_list->viewport()->rect().intersects(drawnAt());
        state.invisible = !m_list->isVisible();
        return state;
    }

private:
    // In the list's viewport.
    QRect drawnAt() const { return m_list->visualRect(m_list->model()->index(m_row, 0)); }

    QPointer<SiteList> m_list;
    int m_row;
    int m_changes;
};

} // namespace

SiteListAccessible::SiteListAccessible(SiteList* list)
    : QAccessibleWidget(list, QAccessible::List), m_changes(list->changes())
{
}

SiteListAccessible::~SiteListAccessible()
{
    forgetItems();
}

QAccessibleInterface* SiteListAccessible::create(const QString& className, QObject* object)
{
    auto* list = qobject_cast<SiteList*>(object);
    return list && className == QLatin1String(SiteList::staticMetaObject.className())
               ? new SiteListAccessible(list)
               : nullptr;
}

SiteList* SiteListAccessible::list() const
{
    return static_cast<SiteList*>(widget());
}

void SiteListAccessible::forgetItems() const
{
    for (const QAccessible::Id id : std::as_const(m_items)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_items.clear();
}

void SiteListAccessible::forgetItemsIfChanged() const
{
    if (list()->changes() != m_changes) {
        m_changes = list()->changes();
        forgetItems();
    }
}

int SiteListAccessible::childCount() const
{
    return list()->count();
}

QAccessibleInterface* SiteListAccessible::child(int index) const
{
    if (index < 0 || index >= list()->count()) {
        return nullptr;
    }
    forgetItemsIfChanged();
    const auto kept = m_items.constFind(index);
    if (kept != m_items.constEnd()) {
        return QAccessible::accessibleInterface(*kept);
    }
    auto* item = new SiteItemAccessible(list(), index);
    m_items.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
}

int SiteListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A valid item is one of this list's made since its entries last changed.
    const auto* item = dynamic_cast<const SiteItemAccessible*>(child);
    return item && item->isValid() && item->parent() == this ? item->row() : -1;
}

QAccessibleInterface* SiteListAccessible::childAt(int x, int y) const
{
    const QPoint at = list()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!list()->viewport()->rect().contains(at)) {
        return nullptr;
    }
    return child(list()->indexAt(at).row());
}

QAccessibleInterface* SiteListAccessible::focusChild() const
{
    return list()->hasFocus() ? child(list()->currentIndex().row()) : nullptr;
}
