#pragma once

#include "widgets/dialogunits.h"

#include <QDialog>
#include <QLayout>

// Gives a laid-out dialog its designed size in dialog units of its own font, or the room its
// controls need when that is more.
inline void setDesignSize(QDialog& dialog, const QSize& dialogUnits)
{
    QLayout* layout = dialog.layout();
    QSize size = DialogUnits(dialog.font()).toPixels(dialogUnits);
    if (layout) {
        layout->setSizeConstraint(QLayout::SetDefaultConstraint);
        size = size.expandedTo(layout->minimumSize());
    }
    dialog.setFixedSize(size);
}
