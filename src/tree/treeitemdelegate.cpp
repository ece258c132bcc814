#include "tree/treeitemdelegate.h"

#include "document/hierarchymodel.h"
#include "tree/imagestrip.h"
#include "tree/treeimages.h"

CTreeItemDelegate::CTreeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CTreeItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The label shown is only ever what the tree's RenameItem sets.
}

void CTreeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QIcon icon = TreeImages::strip().icon(index.data(CHierarchyModel::ImageRole).toInt());
    if (!icon.isNull()) {
        option->icon = icon;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(TreeImages::Size, TreeImages::Size);
    }
}
