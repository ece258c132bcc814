/*
 * Draws a text-only menu bar tool button that takes no focus and, while set hot from the keyboard,
 * paints raised as if the mouse were over it.
 */
#include "bars/menubarbutton.h"

#include <QKeySequence>
#include <QStyleOptionToolButton>
#include <QStylePainter>

MenuBarButton::MenuBarButton(const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    // setText grabbed Alt+mnemonic; the bar owns that key.
    setShortcut(QKeySequence());
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFocusPolicy(Qt::NoFocus);
}

void MenuBarButton::setHot(bool hot)
{
    if (m_hot == hot)
        return;
    m_hot = hot;
    update();
}

void MenuBarButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Auto-raise draws a panel only on hover, so these flags fake that hover.
    if (m_hot)
        option.state |= QStyle::State_MouseOver | QStyle::State_Raised;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}
