#include "SiteNameModel.h"

#include "IsolatedText.h"

namespace {

// The text an entry is drawn with: a name from a file may hold signs that reorder its letters.
QString shownName(const QString& name)
{
    return platform::isolatedName(name);
}

} // namespace

void SiteNameModel::setNames(const QStringList& names)
{
    beginResetModel();
    m_names = names;
    endResetModel();
}

QStringList SiteNameModel::takeNames()
{
    beginResetModel();
    QStringList names = std::move(m_names);
    m_names = QStringList();
    endResetModel();
    return names;
}

void SiteNameModel::append(const QString& name)
{
    const int row = int(m_names.size());
    beginInsertRows(QModelIndex(), row, row);
    m_names.append(name);
    endInsertRows();
}

void SiteNameModel::setName(int row, const QString& name)
{
    m_names[row] = name;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void SiteNameModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_names.removeAt(row);
    endRemoveRows();
}

QModelIndex SiteNameModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= m_names.size() || parent.isValid()) {
        return QModelIndex();
    }
    return createIndex(row, 0);
}

int SiteNameModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant SiteNameModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_names.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return QVariant();
    }
    const QString& name = m_names[index.row()];
    return role == Qt::DisplayRole ? shownName(name) : name;
}
