/*
 * Lays bars out one per row in a vertical layout and paints the strip behind them. The background
 * is either the palette's button colour over the damaged area or the background picture tiled from
 * the widget's top-left corner. Etched two-pixel lines are then drawn over it. The bands are kept
 * in a list in the order they were added, and paint uses that list to find the rows that need a
 * line above them.
 */
#include "bars/barstack.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

BarStack::BarStack(QWidget* parent) : QWidget(parent), m_rows(new QVBoxLayout(this))
{
    // The bottom margin of 3 keeps the last band clear of the closing etched line, whose two rows
    // are drawn at height()-2 and height()-1.
    m_rows->setContentsMargins(2, 2, 2, 3);
    m_rows->setSpacing(2);
    setBackgroundRole(QPalette::Button);
    setForegroundRole(QPalette::ButtonText);
    // Fixed vertically, so the stack takes the height its bands ask for and no more.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BarStack::addBand(QWidget* bar)
{
    m_rows->addWidget(bar);
    m_bands.append(bar);
}

int BarStack::bandCount() const
{
    return static_cast<int>(m_bands.size());
}

QWidget* BarStack::band(int i) const
{
    // An index out of range gives null.
    return i >= 0 && i < bandCount() ? m_bands[i] : nullptr;
}

void BarStack::setBackgroundPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
    for (QWidget* bar : std::as_const(m_bands))
        bar->update();
}

void BarStack::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(event->rect(), palette().color(QPalette::Button));
    else
        painter.drawTiledPixmap(rect(), m_picture, QPoint(0, 0));

    // An etched line above every band but the first, and one under the whole bar.
    const QColor dark = palette().color(QPalette::Mid);
    const QColor light = palette().color(QPalette::Light);
    auto etch = [&](int y) {
        painter.setPen(dark);
        painter.drawLine(0, y, width() - 1, y);
        painter.setPen(light);
        painter.drawLine(0, y + 1, width() - 1, y + 1);
    };
    // Starting at 1 skips the first band. With a spacing of 2, a band whose top is at 40 gets its
    // dark line at y 38 and its light line at 39, inside the gap above it. A hidden band gets no
    // line.
    for (int i = 1; i < bandCount(); ++i) {
        if (m_bands[i]->isVisible())
            etch(m_bands[i]->geometry().top() - 2);
    }
    etch(height() - 2);
}
