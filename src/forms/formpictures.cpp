#include "forms/formpictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Ink(40, 52, 92);
const QColor Gold(201, 152, 36);
const QColor Iris(46, 116, 181);

// A picture of `size` device-independent pixels for a device pixel ratio; painting on it takes
// the same coordinates whatever the ratio.
QPixmap blank(const QSize& size, qreal ratio = 1)
{
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The almond outline of an eye across a 32-pixel square.
QPainterPath eyeOutline()
{
    QPainterPath path;
    path.moveTo(3, 16);
    path.cubicTo(9, 6, 23, 6, 29, 16);
    path.cubicTo(23, 26, 9, 26, 3, 16);
    return path;
}

QPixmap drawOpenEye(qreal ratio)
{
    QPixmap pixmap = blank(QSize(32, 32), ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ink, 2));
    painter.setBrush(Qt::white);
    painter.drawPath(eyeOutline());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Iris);
    painter.drawEllipse(QPointF(16, 16), 5.5, 5.5);
    painter.setBrush(Ink);
    painter.drawEllipse(QPointF(16, 16), 2.5, 2.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(17.5, 14.5), 1.2, 1.2);
    return pixmap;
}

QPixmap drawClosedEye(qreal ratio)
{
    QPixmap pixmap = blank(QSize(32, 32), ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The lowered lid, with its lashes hanging below; a pale halo keeps it visible on a dark button.
    QPainterPath lid;
    lid.moveTo(3, 14);
    lid.cubicTo(9, 23, 23, 23, 29, 14);
    const QLineF lashes[] = {
        {8, 18.5, 6, 22.5}, {13, 20.5, 12, 25}, {19, 20.5, 20, 25}, {24, 18.5, 26, 22.5}};
    for (const QPen& pen :
         {QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap), QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap)}) {
        painter.setPen(pen);
        painter.drawPath(lid);
        painter.drawLines(lashes, 4);
    }
    return pixmap;
}

} // namespace

namespace FormPictures {

QPixmap logo(qreal ratio)
{
    QPixmap pixmap = blank(QSize(120, 34), ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A quill across a key's bow, then the name.
    painter.setPen(QPen(Gold, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(12, 21), 6, 6);
    painter.drawLine(QPointF(18, 21), QPointF(30, 21));
    painter.drawLine(QPointF(26, 21), QPointF(26, 26));
    QPainterPath quill;
    quill.moveTo(6, 30);
    quill.cubicTo(14, 18, 22, 8, 33, 3);
    quill.cubicTo(28, 12, 20, 20, 6, 30);
    painter.setPen(QPen(Ink, 1));
    painter.setBrush(Ink);
    painter.drawPath(quill);

    // The largest size at which the name fits beside the emblem, whatever face stands in for Times.
    const QRect nameRect(36, 0, 84, 34);
    const QString name = QStringLiteral("Quillory");
    QFont font(QStringLiteral("Times"));
    font.setBold(true);
    font.setItalic(true);
    for (int size = 22; size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).boundingRect(name).width() <= nameRect.width() - 2)
            break;
    }
    painter.setFont(font);
    painter.setPen(Ink);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
    return pixmap;
}

QIcon openEye()
{
    QIcon icon;
    icon.addPixmap(drawOpenEye(1));
    icon.addPixmap(drawOpenEye(2));
    return icon;
}

QIcon closedEye()
{
    QIcon icon;
    icon.addPixmap(drawClosedEye(1));
    icon.addPixmap(drawClosedEye(2));
    return icon;
}

} // namespace FormPictures
