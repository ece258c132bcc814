/*
 * Builds the two-row stack, menu bar above toolbar. It turns the background picture on and off,
 * and draws the picture again from the palette whenever the palette changes while it is shown.
 */
#include "bars/mainbars.h"

#include "bars/buttonmenubar.h"
#include "bars/flattoolbar.h"
#include "bars/toolbarpictures.h"

#include <QEvent>

MainBars::MainBars(QWidget* parent)
    : BarStack(parent), m_menuBar(new ButtonMenuBar(this)), m_toolBar(new FlatToolBar(this))
{
    setObjectName(QStringLiteral("mainBars"));
    m_menuBar->setObjectName(QStringLiteral("menuBar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    addBand(m_menuBar);
    addBand(m_toolBar);
}

void MainBars::setToolbarBitmap(bool on)
{
    // The picture's presence is the on/off state, so asking for the current state changes nothing.
    if (on == hasToolbarBitmap())
        return;
    setBackgroundPicture(on ? ToolbarPictures::background(palette()) : QPixmap());
}

void MainBars::changeEvent(QEvent* event)
{
    // The picture is drawn in the button-face colour: draw it again in the new one.
    if (event->type() == QEvent::PaletteChange && hasToolbarBitmap())
        setBackgroundPicture(ToolbarPictures::background(palette()));
    BarStack::changeEvent(event);
}
