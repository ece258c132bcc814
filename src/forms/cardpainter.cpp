#include "forms/cardpainter.h"

#include "forms/formcolours.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

constexpr int CardLeft = 4;
constexpr int CardTop = 4;
constexpr int CardRightInset = 8;     // the card's right edge: W - 8
constexpr int CardBottomOverhang = 9; // the card's bottom edge: H + 9
constexpr int ShadowWidth = 4;

} // namespace

CardPainter::CardPainter(QWidget* owner)
    : m_owner(owner), m_outlineColour(FormColours::outline()), m_cardColour(FormColours::card()),
      m_surroundColour(FormColours::surround()), m_shadowColour(FormColours::shadow())
{}

QRect CardPainter::cardRect() const
{
    const int right = m_reference.width() - CardRightInset;
    const int bottom = m_reference.height() + CardBottomOverhang;
    return QRect(QPoint(CardLeft, CardTop), QPoint(right - 1, bottom - 1));
}

void CardPainter::paint() const
{
    const QSize client = m_owner->size();
    if (client.isEmpty())
        return;
    const qreal ratio = m_owner->devicePixelRatioF();
    QPixmap buffer(client * ratio);
    if (buffer.isNull())
        return; // no memory for the buffer: skip this paint
    buffer.setDevicePixelRatio(ratio);
    {
        QPainter offscreen(&buffer);
        draw(offscreen, client);
    }
    QPainter screen(m_owner);
    screen.drawPixmap(0, 0, buffer);
}

void CardPainter::draw(QPainter& painter, const QSize& clientSize) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(QPoint(0, 0), clientSize + QSize(1, 1)), m_surroundColour);

    const int w = m_reference.width();
    const int h = m_reference.height();
    const int right = w - CardRightInset;
    const int bottom = h + CardBottomOverhang;
    painter.fillRect(cardRect(), m_cardColour);

    if (m_outline) {
        painter.setPen(QPen(m_outlineColour, 0));
        const QPoint corners[] = {
            {CardLeft, CardTop}, {right, CardTop}, {right, bottom}, {CardLeft, bottom}, {CardLeft, CardTop}};
        painter.drawPolyline(corners, 5);
    }

    // Each shadow line runs down the right edge and back along the bottom, one pixel further out
    // each time; a line's last point is left out, as the line drawing of the card's design has it.
    painter.setPen(QPen(m_shadowColour, 0));
    for (int i = 0; i < ShadowWidth; ++i) {
        const int x = right + i;
        const int y = bottom + i;
        painter.drawLine(QPoint(x, CardTop + 4), QPoint(x, y - 1));
        painter.drawLine(QPoint(x, y), QPoint(CardLeft + 4, y));
    }
}
