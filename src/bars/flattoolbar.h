#pragma once

#include "bars/fixmfctoolbar.h"

class QToolButton;

// The program's flat toolbar: picture-only buttons that are flat until the mouse is over them,
// with their action's tip as tooltip and its prompt in the status bar, and no gripper.
class CFlatToolBar : public CFixMFCToolBar
{
    Q_OBJECT

public:
    explicit CFlatToolBar(QWidget* parent = nullptr);

    // The button that shows the action, or none.
    QToolButton* buttonFor(QAction* action) const;
};
