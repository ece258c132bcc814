#include "bars/flattoolbar.h"

#include <QToolButton>

FlatToolBar::FlatToolBar(QWidget* parent) : TransparentToolBar(parent)
{
    // A toolbar's own buttons are flat already; they show the action's picture only.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QToolButton* FlatToolBar::buttonFor(QAction* action) const
{
    return qobject_cast<QToolButton*>(widgetForAction(action));
}
