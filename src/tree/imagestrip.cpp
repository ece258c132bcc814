#include "tree/imagestrip.h"

#include <QBitmap>
#include <QPainter>

const QColor& ImageStrip::maskColor()
{
    static const QColor green(0, 255, 0);
    return green;
}

ImageStrip::ImageStrip(QSize cell, int count, const Painter& paint)
    : m_cell(cell), m_count(count), m_image(cell.width() * count, cell.height(), QImage::Format_RGB32)
{
    m_image.fill(maskColor());
    {
        QPainter painter(&m_image);
        // Pictures this small are drawn pixel by pixel: a smoothed edge would blend with the green.
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (int i = 0; i < count; ++i) {
            painter.save();
            painter.translate(i * cell.width(), 0);
            painter.setClipRect(0, 0, cell.width(), cell.height());
            paint(painter, i);
            painter.restore();
        }
    }
    m_icons.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        QPixmap picture = QPixmap::fromImage(m_image.copy(i * cell.width(), 0, cell.width(), cell.height()));
        picture.setMask(picture.createMaskFromColor(maskColor(), Qt::MaskInColor));
        QIcon icon;
        // The same picture for every mode: a selected item keeps its image untinted.
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active})
            icon.addPixmap(picture, mode);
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
