#include "bars/transparenttoolbar.h"

TransparentToolBar::TransparentToolBar(QWidget* parent) : QToolBar(parent)
{
    setOrientation(Qt::Horizontal);
    setIconSize(ImageSize);
    setMovable(false);
    setFloatable(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

void TransparentToolBar::paintEvent(QPaintEvent*)
{
    // Nothing: the buttons paint themselves over whatever the band shows.
}
