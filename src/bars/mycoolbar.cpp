/*
 * Builds the program's cool bar from a menu bar band and a flat toolbar band, and keeps its
 * optional background picture in step with the palette.
 */
#include "bars/mycoolbar.h"

#include "bars/flattoolbar.h"
#include "bars/menubar.h"
#include "bars/toolbarpictures.h"

#include <QEvent>

CMyCoolBar::CMyCoolBar(QWidget* parent)
    : CCoolBar(parent), m_menuBar(new CMenuBar(this)), m_toolBar(new CFlatToolBar(this))
{
    setObjectName(QStringLiteral("coolBar"));
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    // Bands are added in row order, menu bar first.
    addBand(m_menuBar);
    addBand(m_toolBar);
}

void CMyCoolBar::SetToolbarBitmap(bool on)
{
    // Comparing with the current state avoids redrawing the picture when nothing changes.
    if (on == hasToolbarBitmap())
        return;
    setBackgroundPicture(on ? ToolbarPictures::background(palette()) : QPixmap());
}

void CMyCoolBar::changeEvent(QEvent* event)
{
    // The picture is drawn in the button-face colour: draw it again in the new one.
    if (event->type() == QEvent::PaletteChange && hasToolbarBitmap())
        setBackgroundPicture(ToolbarPictures::background(palette()));
    CCoolBar::changeEvent(event);
}
