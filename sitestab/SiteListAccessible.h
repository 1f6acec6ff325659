#pragma once

#include <QAccessibleWidget>
#include <QHash>

class SiteList;

// What screen readers and other assistive tools see of the name list: a list whose items are
// the site names, each selectable, with the selected and the current one marked. The list is an
// item view of its own, for which Qt offers only a plain widget without entries.
class SiteListAccessible : public QAccessibleWidget
{
public:
    explicit SiteListAccessible(SiteList* list);
    ~SiteListAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // For QAccessible::installFactory: the interface of a SiteList.
    static QAccessibleInterface* create(const QString& className, QObject* object);

private:
    SiteList* list() const;
    void forgetItems() const;
    // The items made so far lose their rows when entries come, go or change.
    void forgetItemsIfChanged() const;

    mutable QHash<int, QAccessible::Id> m_items;
    mutable int m_changes = 0;
};
