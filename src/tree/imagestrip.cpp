#include "tree/imagestrip.h"

#include <QBitmap>
#include <QPainter>

const QColor& ImageStrip::maskColor()
{
    static const QColor green(0, 255, 0);
    return green;
}

namespace {

// The whole strip drawn for one device pixel ratio, green where nothing is painted.
QImage drawStrip(QSize cell, int count, const ImageStrip::Painter& paint, int ratio)
{
    QImage image(cell.width() * count * ratio, cell.height() * ratio, QImage::Format_RGB32);
    image.fill(ImageStrip::maskColor());
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    // Pictures this small are drawn pixel by pixel: a smoothed edge would blend with the green.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < count; ++i) {
        painter.save();
        painter.translate(i * cell.width(), 0);
        painter.setClipRect(0, 0, cell.width(), cell.height());
        paint(painter, i);
        painter.restore();
    }
    return image;
}

QPixmap cut(const QImage& strip, QSize cell, int index, int ratio)
{
    QPixmap picture = QPixmap::fromImage(
        strip.copy(index * cell.width() * ratio, 0, cell.width() * ratio, cell.height() * ratio));
    picture.setMask(picture.createMaskFromColor(ImageStrip::maskColor(), Qt::MaskInColor));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

ImageStrip::ImageStrip(QSize cell, int count, const Painter& paint)
    : m_cell(cell), m_count(count), m_image(drawStrip(cell, count, paint, 1))
{
    // Drawn again at twice the size, so that a screen at scale 2 gets sharp pictures rather than
    // blurred enlargements of the small ones.
    const QImage large = drawStrip(cell, count, paint, 2);
    m_icons.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QIcon icon;
        for (const QPixmap& picture : {cut(m_image, cell, i, 1), cut(large, cell, i, 2)}) {
            // The same picture for every mode: a selected item keeps its image untinted.
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active})
                icon.addPixmap(picture, mode);
        }
        m_icons.push_back(icon);
    }
}

QPixmap ImageStrip::pixmap(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    return m_icons[std::size_t(index)].pixmap(m_cell);
}

QIcon ImageStrip::icon(int index) const
{
    if (index < 0 || index >= m_count)
        return {};
    return m_icons[std::size_t(index)];
}
