#pragma once

#include "bars/transparenttoolbar.h"

class QToolButton;

// The program's flat toolbar: picture-only buttons that are flat until the mouse is over them,
// with their action's tip as tooltip and its prompt in the status bar, and no gripper.
class FlatToolBar : public TransparentToolBar
{
    Q_OBJECT

public:
    explicit FlatToolBar(QWidget* parent = nullptr);

    // The button that shows the action, or none.
    QToolButton* buttonFor(QAction* action) const;
};
