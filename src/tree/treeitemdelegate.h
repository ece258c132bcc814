#pragma once

#include <QStyledItemDelegate>

// Draws each tree item with its picture from the tree's image list, chosen by the item's kind and
// whether the view has it open, and edits labels in place
// without writing them anywhere itself: the tree decides what an edit changes.
class TreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TreeItemDelegate(QObject* parent = nullptr);

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
