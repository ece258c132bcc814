#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <vector>

class QPainter;

// A row of equally sized pictures in one bitmap, pure green (0, 255, 0) standing for
// transparent. Each picture is handed out as a pixmap with that colour masked off, and as an icon
// that looks the same whether its item is selected or not.
class ImageStrip
{
public:
    static const QColor& maskColor();

    // Paints picture i with the painter's origin at the picture's top left corner.
    using Painter = std::function<void(QPainter& painter, int index)>;

    ImageStrip(QSize cell, int count, const Painter& paint);

    int count() const { return m_count; }
    QSize cellSize() const { return m_cell; }
    // The whole strip as drawn, green included.
    const QImage& image() const { return m_image; }
    // Nothing for an index outside the strip.
    QPixmap pixmap(int index) const;
    QIcon icon(int index) const;

private:
    QSize m_cell;
    int m_count;
    QImage m_image;
    std::vector<QIcon> m_icons;
};
