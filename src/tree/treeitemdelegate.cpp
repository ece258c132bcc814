#include "tree/treeitemdelegate.h"

#include "document/hierarchymodel.h"
#include "tree/imagestrip.h"
#include "tree/treeimages.h"

TreeItemDelegate::TreeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TreeItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The label shown is only ever what the tree's RenameItem sets.
}

void TreeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QIcon icon = TreeImages::strip().icon(index.data(HierarchyModel::ImageRole).toInt());
    if (!icon.isNull()) {
        option->icon = icon;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(TreeImages::Size, TreeImages::Size);
    }
}
