/*
 * Picks each tree row's picture when its style option is built: the base class fills in the option
 * first, then the picture is looked up from the item in the HierarchyModel and from whether the
 * tree view shows it expanded. A finished edit writes nothing to the model.
 */
#include "tree/treeitemdelegate.h"

#include "document/hierarchymodel.h"
#include "tree/imagestrip.h"
#include "tree/treeimages.h"

#include <QTreeView>

TreeItemDelegate::TreeItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TreeItemDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
    // The label shown is only ever what the tree's RenameItem sets.
}

void TreeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* model = qobject_cast<const HierarchyModel*>(index.model());
    if (!model)
        return;
    const auto* view = qobject_cast<const QTreeView*>(option->widget);
    // With no tree view behind the option, for example when the option has no widget, the item is
    // drawn as closed.
    const bool open = view && view->isExpanded(index);
    const QIcon icon = TreeImages::strip().icon(int(TreeImages::pictureFor(*model, index, open)));
    // A null icon keeps whatever decoration the base class set, so an item without a picture is
    // drawn as usual.
    if (!icon.isNull()) {
        option->icon = icon;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(TreeImages::Size, TreeImages::Size);
    }
}
