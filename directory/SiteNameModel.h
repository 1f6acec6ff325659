#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The names List1 shows, one row each, held once: the list reads and changes them here.
class SiteNameModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    const QStringList& names() const { return m_names; }
    void setNames(const QStringList& names);
    // Empties the model, handing its names over.
    QStringList takeNames();
    void append(const QString& name);
    void setName(int row, const QString& name);
    void remove(int row);

    // The view asks for an index of every row each time it lays the list out (after any row
    // comes or goes): this one answers without the base class's calls back into the model.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QStringList m_names;
};
