/*
 * Draws a group box as a grey frame whose top line breaks around the centred caption, and draws no
 * background of its own.
 */
#include "forms/cardgroupbox.h"

#include "forms/formcolours.h"

#include <QPainter>

CardGroupBox::CardGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    setAlignment(Qt::AlignHCenter);
    setFocusPolicy(Qt::NoFocus);
}

// Replaces the whole QGroupBox drawing, so no style frame or fill appears.
void CardGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The line runs through the middle of the caption.
    const int lineY = metrics.height() / 2;
    // The -1 keeps the right and bottom lines inside the widget.
    const QRect frame = rect().adjusted(0, lineY, -1, -1);

    const QString caption = title();
    // Leaves 3 pixels on each side of the caption. For a widget 100 wide and a caption 40 wide,
    // the gap is 46 and gapLeft is 27, so the top line runs from 0 to 26 and from 73 on.
    const int gap = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption) + 6;
    const int gapLeft = (width() - gap) / 2;

    painter.setPen(FormColours::groupLine());
    painter.drawLine(frame.topLeft(), frame.bottomLeft());
    painter.drawLine(frame.bottomLeft(), frame.bottomRight());
    painter.drawLine(frame.bottomRight(), frame.topRight());
    if (gap == 0) {
        painter.drawLine(frame.topLeft(), frame.topRight());
        return;
    }
    painter.drawLine(frame.topLeft(), QPoint(gapLeft - 1, frame.top()));
    painter.drawLine(QPoint(gapLeft + gap, frame.top()), frame.topRight());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(gapLeft, 0, gap, metrics.height()), Qt::AlignCenter, caption);
}
