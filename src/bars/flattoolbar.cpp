#include "bars/flattoolbar.h"

#include <QToolButton>

CFlatToolBar::CFlatToolBar(QWidget* parent) : CFixMFCToolBar(parent)
{
    // A toolbar's own buttons are flat already; they show the action's picture only.
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QToolButton* CFlatToolBar::buttonFor(QAction* action) const
{
    return qobject_cast<QToolButton*>(widgetForAction(action));
}
