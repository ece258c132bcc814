/*
 * Paints the toolbar's eight command images and the cool bar's background with QPainter instead of
 * loading image files. Each draw function works in the 16 x 15 logical pixel grid of a button
 * image. pixmap makes a transparent pixmap at a given device pixel ratio and calls the function
 * for the command, and icon gathers the ratio 1 and 2 versions. background builds a gradient band
 * in the palette's colours, with wavy lines that tile from left to right.
 */
#include "bars/toolbarpictures.h"

#include "bars/transparenttoolbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>
#include <numbers>

namespace {

// Fixed colours shared by the images; only the background follows the palette.
const QColor Ink(40, 52, 92);
const QColor Fold(196, 205, 222);
const QColor FolderLight(247, 208, 96);
const QColor FolderDark(204, 150, 44);
const QColor FolderEdge(140, 98, 24);
const QColor Disk(52, 96, 168);
const QColor Metal(170, 178, 190);
const QColor Plus(34, 146, 62);
const QColor Gold(222, 170, 44);
const QColor GoldEdge(150, 108, 20);
const QColor Shackle(104, 112, 126);
const QColor Glass(198, 226, 248);
const QColor Handle(120, 72, 36);
const QColor Arrow(46, 116, 181);

// A green plus in the lower right corner, outlined in white so it reads over any picture.
void drawPlus(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The white rectangles reach one pixel past the green ones everywhere except the image's right
    // and bottom edges. Green covers x 10–15, y 11–12 and x 12–13, y 9–14; white covers x 9–15, y
    // 10–13 and x 11–14, y 8–14.
    p.drawRect(9, 10, 7, 4);
    p.drawRect(11, 8, 4, 7);
    p.setBrush(Plus);
    p.drawRect(10, 11, 6, 2);
    p.drawRect(12, 9, 2, 6);
}

void drawPage(QPainter& p)
{
    const QPoint outline[] = {{2, 0}, {9, 0}, {12, 3}, {12, 14}, {2, 14}};
    p.setPen(Ink);
    p.setBrush(Qt::white);
    p.drawPolygon(outline, 5);
    // The folded corner is drawn over the page's top right, with the same Ink outline.
    const QPoint fold[] = {{9, 0}, {9, 3}, {12, 3}};
    p.setBrush(Fold);
    p.drawPolygon(fold, 3);
}

void drawOpenFolder(QPainter& p)
{
    p.setPen(FolderEdge);
    p.setBrush(FolderDark);
    p.drawRect(1, 3, 4, 1);
    p.drawRect(1, 4, 11, 9);
    const QPoint flap[] = {{4, 7}, {15, 7}, {12, 13}, {1, 13}};
    p.setBrush(FolderLight);
    p.drawPolygon(flap, 4);
    // A sheet standing out of the folder.
    p.setPen(Ink);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 6, 5);
}

void drawDisk(QPainter& p)
{
    p.setPen(Ink);
    p.setBrush(Disk);
    p.drawRect(1, 1, 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Metal);
    p.drawRect(4, 2, 7, 4);
    p.setBrush(Ink);
    p.drawRect(8, 3, 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(3, 8, 9, 6);
    p.setBrush(Fold);
    p.drawRect(4, 10, 7, 1);
    p.drawRect(4, 12, 7, 1);
}

void drawClosedFolder(QPainter& p)
{
    p.setPen(FolderEdge);
    p.setBrush(FolderDark);
    p.drawRect(1, 2, 5, 2);
    p.setBrush(FolderLight);
    p.drawRect(1, 4, 12, 9);
    // The plus is drawn last so that it lies on top of the folder.
    drawPlus(p);
}

void drawCard(QPainter& p)
{
    p.setPen(Ink);
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 11, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    p.drawRect(3, 3, 7, 2);
    p.setBrush(Fold);
    p.drawRect(3, 7, 7, 1);
    p.drawRect(3, 9, 5, 1);
    drawPlus(p);
}

void drawLock(QPainter& p)
{
    // Antialiasing is used only for the curved shackle and switched off again, so the body's
    // rectangles keep sharp pixel edges.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Shackle, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(4.5, 7.5);
    shackle.lineTo(4.5, 4.5);
    // The rectangle centres the arc at (8, 4.5) with radius 3.5. Starting at 180 degrees, the left
    // point (4.5, 4.5), a negative sweep runs clockwise over the top to the right point (11.5,
    // 4.5).
    shackle.arcTo(QRectF(4.5, 1.0, 7.0, 7.0), 180, -180);
    shackle.lineTo(11.5, 7.5);
    p.drawPath(shackle);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(GoldEdge);
    p.setBrush(Gold);
    // The body is drawn after the shackle and covers the lower ends of its legs, which stop at y
    // 7.5.
    p.drawRect(2, 7, 12, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(7, 9, 2, 2);
    p.drawRect(7, 11, 2, 2);
    p.setBrush(QColor(255, 236, 170));
    p.drawRect(3, 8, 10, 1);
}

void drawMagnifier(QPainter& p, QPointF centre, qreal radius, QPointF handleEnd)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by the square root of 2 puts the handle's start on the rim at 45 degrees to the
    // lower right: radius 4.6 gives about 3.25, so Find's handle starts near (9.25, 9.25).
    const qreal reach = radius / std::numbers::sqrt2;
    p.setPen(QPen(Handle, 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle comes first, so the lens drawn next hides its inner end.
    p.drawLine(centre + QPointF(reach, reach), handleEnd);
    p.setPen(QPen(Ink, 1.4));
    p.setBrush(Glass);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree: the highlight runs from 100 to 170 degrees, the
    // upper left of the lens, inset by 1.8.
    p.drawArc(
        QRectF(centre.x() - radius + 1.8, centre.y() - radius + 1.8, 2 * radius - 3.6, 2 * radius - 3.6),
        100 * 16, 70 * 16);
}

void drawFind(QPainter& p)
{
    drawMagnifier(p, QPointF(6.0, 6.0), 4.6, QPointF(14.0, 13.5));
}

void drawFindNext(QPainter& p)
{
    drawMagnifier(p, QPointF(5.0, 5.0), 3.8, QPointF(9.5, 9.5));
    // An arrow pointing on to the next match.
    p.setPen(QPen(Arrow, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8.5, 12.0), QPointF(13.0, 12.0));
    p.setPen(Qt::NoPen);
    p.setBrush(Arrow);
    const QPointF head[] = {{12.0, 8.5}, {15.8, 12.0}, {12.0, 15.0}};
    p.drawPolygon(head, 3);
}

} // namespace

namespace ToolbarPictures {

QPixmap pixmap(Command command, qreal ratio)
{
    // Device pixels are the logical size times the ratio, 32 x 30 at ratio 2. The pixel ratio
    // keeps the painter in 16 x 15 logical coordinates, so each draw function serves every ratio.
    QPixmap picture(TransparentToolBar::ImageSize * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    switch (command) {
    case Command::New:
        drawPage(painter);
        break;
    case Command::Open:
        drawOpenFolder(painter);
        break;
    case Command::Save:
        drawDisk(painter);
        break;
    case Command::AddFolder:
        drawClosedFolder(painter);
        break;
    case Command::AddRecord:
        drawCard(painter);
        break;
    case Command::Lock:
        drawLock(painter);
        break;
    case Command::Find:
        drawFind(painter);
        break;
    case Command::FindNext:
        drawFindNext(painter);
        break;
    }
    return picture;
}

QIcon icon(Command command)
{
    // Drawn for a scale of 1 and of 2: a screen at scale 2 gets sharp lines, not an enlargement.
    QIcon icon;
    icon.addPixmap(pixmap(command, 1));
    icon.addPixmap(pixmap(command, 2));
    return icon;
}

QPixmap background(const QPalette& palette)
{
    constexpr int Width = 512;
    constexpr int Height = 128;
    const QColor face = palette.color(QPalette::Button);
    // A touch of the highlight colour towards the bottom keeps the picture in the desktop's colours.
    const QColor accent = palette.color(QPalette::Highlight);
    auto blend = [](const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - t) + b.redF() * t),
                                static_cast<float>(a.greenF() * (1 - t) + b.greenF() * t),
                                static_cast<float>(a.blueF() * (1 - t) + b.blueF() * t));
    };

    QPixmap picture(Width, Height);
    QPainter painter(&picture);
    QLinearGradient ground(0, 0, 0, Height);
    ground.setColorAt(0.0, face.lighter(112));
    ground.setColorAt(0.3, face);
    // blend mixes each channel linearly: t = 0.12 takes 88 percent of the face colour and 12
    // percent of the highlight.
    ground.setColorAt(0.6, blend(face, accent, 0.12));
    ground.setColorAt(1.0, blend(face, accent, 0.2));
    painter.fillRect(picture.rect(), ground);

    // Flowing lines whose every wave fits a whole number of times into the width, so the right
    // edge meets the left one.
    painter.setRenderHint(QPainter::Antialiasing);
    // The sines make 2 and 5 periods across the 512 pixels. At x = 512 their phases have grown by
    // 4π and 10π, so y ends where it began.
    const double turn = 2.0 * std::numbers::pi / Width;
    QColor lightLine(255, 255, 255, 120);
    QColor darkLine = blend(face, accent, 0.5).darker(130);
    darkLine.setAlpha(60);
    for (int k = 0; k < 7; ++k) {
        QPainterPath wave;
        // The 4-pixel step divides 512, so the last point falls exactly on the right edge. Each
        // line has 129 points around its base height of 14 + 5k, from 14 for k = 0 to 44 for k =
        // 6.
        for (int x = 0; x <= Width; x += 4) {
            const double y = 14.0 + 5.0 * k + 9.0 * std::sin(turn * x * 2 + k * 0.55) +
                             4.0 * std::sin(turn * x * 5 + k * 1.3);
            if (x == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        // Even lines are light and odd lines dark, which gives four light lines and three dark
        // ones.
        painter.setPen(QPen(k % 2 == 0 ? lightLine : darkLine, 1.2));
        painter.drawPath(wave);
    }
    return picture;
}

} // namespace ToolbarPictures
