/*
 * Paints the tip panel from the places and tip given by setPlaces and setTip. Each paint fills the
 * background, draws the shaded strip on the left, and draws the bulb, whose white ground is first
 * flood-filled with the strip's colour. It then draws a rule below the bulb, the heading, the
 * word-wrapped tip and a frame. bulbPicture draws the bulb without smoothing on white. floodFilled
 * replaces the white area connected to the corner, so only the ground outside the outline changes.
 */
#include "tips/tippanel.h"

#include <QPainter>
#include <QPolygon>

#include <vector>

TipPanel::TipPanel(QWidget* parent) : QWidget(parent)
{
    // Every paint fills the whole panel first, so Qt need not clear it beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TipPanel::setPlaces(const QPoint& bulbPlace, const QRect& tipRect)
{
    m_bulbPlace = bulbPlace;
    m_tipRect = tipRect;
    update();
}

void TipPanel::setTip(const QString& tip)
{
    m_tip = tip;
    // Only the heading and the tip change; the strip and the bulb stay as they are.
    update(QRect(m_tipRect.left(), 0, width() - m_tipRect.left(), height()));
}

QColor TipPanel::windowColor() const
{
    // Base and Dark palette roles, so the panel follows the style's colours.
    return palette().color(QPalette::Base);
}

QColor TipPanel::shadowColor() const
{
    return palette().color(QPalette::Dark);
}

QImage TipPanel::bulbPicture()
{
    // Drawn without smoothing, so the white ground around it is one colour the fill can take.
    QImage image(24, 38, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QColor outline(32, 32, 32);
    painter.setPen(outline);

    // The glass, with its neck.
    painter.setBrush(QColor(255, 236, 96));
    painter.drawEllipse(QRect(2, 1, 19, 19));
    painter.drawPolygon(QPolygon({QPoint(6, 16), QPoint(17, 16), QPoint(15, 25), QPoint(8, 25)}));
    painter.setPen(Qt::NoPen);
    // Painted without a pen, this bar covers the outline strokes where the neck overlaps the
    // glass, joining them into one yellow area.
    painter.drawRect(QRect(7, 15, 10, 3));

    // The glow on the glass stays white: the outline keeps the fill away from it.
    painter.setBrush(Qt::white);
    // The glow is white like the ground, but the outline encloses it, so the corner fill cannot
    // reach it.
    painter.drawEllipse(QRect(6, 5, 4, 5));

    // The filament.
    painter.setPen(QColor(200, 96, 0));
    painter.drawLine(10, 24, 10, 15);
    painter.drawLine(13, 24, 13, 15);
    painter.drawLine(10, 15, 11, 12);
    painter.drawLine(11, 12, 12, 15);
    painter.drawLine(12, 15, 13, 12);

    // The screw base.
    painter.setPen(outline);
    painter.setBrush(QColor(168, 168, 168));
    painter.drawRect(QRect(7, 26, 9, 8));
    painter.drawLine(7, 28, 16, 29);
    painter.drawLine(7, 31, 16, 32);
    painter.setBrush(outline);
    painter.drawRect(QRect(9, 34, 5, 2));
    return image;
}

QImage TipPanel::floodFilled(const QImage& source, const QPoint& seed, const QColor& color)
{
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    // A seed outside the image returns the converted copy unchanged.
    if (!image.rect().contains(seed))
        return image;
    const QRgb target = image.pixel(seed);
    const QRgb fill = color.rgb();
    // When the target already is the fill colour, filled pixels would still match the target and
    // be pushed again without end.
    if (target == fill)
        return image;
    // An explicit stack replaces recursion. Each pixel is recoloured when pushed, so it no longer
    // matches and is pushed only once.
    std::vector<QPoint> pending{seed};
    image.setPixel(seed, fill);
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = point + step;
            // Only the four direct neighbours spread the fill, so a one-pixel outline is enough to
            // hold it back, even at diagonal steps.
            if (image.rect().contains(next) && image.pixel(next) == target) {
                image.setPixel(next, fill);
                pending.push_back(next);
            }
        }
    }
    return image;
}

void TipPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect panel = rect();
    const QColor window = windowColor();
    const QColor shadow = shadowColor();

    painter.fillRect(panel, window);
    // Strip width is the tip's left edge minus StripGap minus the panel's left; with a tip left of
    // 80 it is 70 pixels.
    painter.fillRect(
        QRect(panel.left(), panel.top(), m_tipRect.left() - StripGap - panel.left(), panel.height()), shadow);

    // Corner (0, 0) is white ground, since nothing is drawn there, so the fill turns the bulb's
    // background into the strip colour.
    const QImage bulb = floodFilled(bulbPicture(), QPoint(0, 0), shadow);
    painter.drawImage(m_bulbPlace, bulb);
    // A one-pixel rule across the full width, LineGap below the bulb; the bulb is 38 high, so the
    // rule sits 44 pixels below bulbPlace.
    painter.fillRect(QRect(panel.left(), m_bulbPlace.y() + bulb.height() + LineGap, panel.width(), 1),
                     shadow);

    QFont heading(QStringLiteral("Times"));
    heading.setStyleHint(QFont::SansSerif);
    heading.setPixelSize(22);
    heading.setWeight(QFont::Bold);
    painter.setFont(heading);
    painter.setPen(palette().color(QPalette::Text));
    const int headingHeight = QFontMetrics(heading).height();
    // The band is cleared to the window colour first, so anything drawn earlier where it crosses
    // the band, such as the rule, does not show through the heading.
    painter.fillRect(
        QRect(m_tipRect.left(), m_bulbPlace.y(), panel.right() - m_tipRect.left(), headingHeight), window);
    painter.drawText(
        QRect(m_tipRect.left(), m_bulbPlace.y(), panel.right() - m_tipRect.left(), headingHeight),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromLatin1(Heading));

    // Cleared for the same reason before the tip is drawn.
    painter.fillRect(m_tipRect, window);
    QFont text(QStringLiteral("Arial"));
    text.setStyleHint(QFont::SansSerif);
    text.setPixelSize(16);
    text.setWeight(QFont::Normal);
    painter.setFont(text);
    painter.drawText(m_tipRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_tip);

    // The grey frame around it all.
    painter.setPen(shadow);
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect covers one pixel past the right and bottom edges, so the
    // rectangle is shrunk by one to keep the frame inside the widget.
    painter.drawRect(panel.adjusted(0, 0, -1, -1));
}
