/*
 * Paints the toolbar's pictures with QPainter into one CImageStrip, built on first use and kept
 * until the application goes. paintPicture picks a drawing by index, and each drawing is layered
 * from filled rectangles and outlined polygons in fixed pixel coordinates within a 16 x 15 cell.
 */
#include "frame/toolbarimages.h"

#include "tree/imagestrip.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>

#include <memory>

namespace {

const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(64, 64, 64);
const QColor FolderYellow(255, 214, 96);
const QColor FolderEdge(150, 104, 0);
const QColor Blue(0, 64, 160);
const QColor LightBlue(168, 200, 240);
const QColor Gold(255, 204, 0);
const QColor GoldEdge(140, 100, 0);
const QColor PlusGreen(0, 150, 40);
const QColor ArrowRed(200, 0, 0);

// Draws a one-pixel border by filling the whole rectangle in the edge colour and then an area
// inset by one on each side in the fill colour. For example, box(p, 0, 4, 14, 10, ...) paints
// columns 0..13 and rows 4..13 in the edge colour, then columns 1..12 and rows 5..12 in the fill
// colour.
void box(QPainter& p, int x, int y, int w, int h, const QColor& fill, const QColor& edge)
{
    p.fillRect(x, y, w, h, edge);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void polygon(QPainter& p, const QPolygon& points, const QColor& fill, const QColor& edge)
{
    // The pen and brush stay set on the painter afterwards, so any later outline drawn with the
    // same painter takes them over.
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPolygon(points);
}

// A plus sign in the lower right corner, outlined in white: something is added.
void plus(QPainter& p)
{
    // The white cross is one pixel larger on every side than the green one painted over it. The
    // green upright covers columns 12..13 and rows 8..13, inside the white columns 11..14 and rows
    // 7..14.
    p.fillRect(11, 7, 4, 8, White);
    p.fillRect(9, 9, 7, 4, White);
    p.fillRect(12, 8, 2, 6, PlusGreen);
    p.fillRect(10, 10, 6, 2, PlusGreen);
}

void page(QPainter& p, int x)
{
    box(p, x, 0, 11, 15, White, DarkGrey);
    // The top right 4 x 4 corner is repainted in the strip's mask colour before the folded-over
    // triangle is drawn on it.
    p.fillRect(x + 7, 0, 4, 4, CImageStrip::maskColor());
    polygon(p, QPolygon({QPoint(x + 7, 0), QPoint(x + 10, 3), QPoint(x + 7, 3)}), LightGrey, DarkGrey);
}

void folder(QPainter& p)
{
    box(p, 0, 2, 6, 3, FolderYellow, FolderEdge);
    // The body's top edge row, at y 4, overlaps the tab's bottom edge, so the tab and the body
    // share one line.
    box(p, 0, 4, 14, 10, FolderYellow, FolderEdge);
}

void newPage(QPainter& p)
{
    page(p, 2);
    p.fillRect(4, 6, 6, 1, Grey);
    p.fillRect(4, 8, 6, 1, Grey);
    p.fillRect(4, 10, 4, 1, Grey);
}

void openFolder(QPainter& p)
{
    box(p, 0, 3, 6, 3, FolderYellow, FolderEdge);
    box(p, 0, 5, 13, 9, FolderYellow, FolderEdge);
    polygon(p, QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(12, 13), QPoint(0, 13)}), QColor(255, 236, 160),
            FolderEdge);
    // The arrow out of the folder.
    p.fillRect(10, 1, 4, 1, Blue);
    p.fillRect(13, 1, 1, 4, Blue);
    p.fillRect(12, 4, 3, 1, Blue);
}

void floppy(QPainter& p)
{
    box(p, 1, 0, 14, 15, Blue, QColor(0, 32, 96));
    box(p, 3, 1, 10, 7, White, LightGrey);
    p.fillRect(5, 3, 6, 1, Grey);
    p.fillRect(5, 5, 6, 1, Grey);
    box(p, 4, 10, 8, 5, LightGrey, DarkGrey);
    p.fillRect(9, 11, 2, 3, DarkGrey);
}

void addFolder(QPainter& p)
{
    folder(p);
    plus(p);
}

void addRecord(QPainter& p)
{
    page(p, 0);
    p.fillRect(2, 6, 6, 1, Grey);
    p.fillRect(2, 8, 4, 1, Grey);
    plus(p);
}

void padlock(QPainter& p)
{
    // The shackle, then the body with its keyhole.
    p.fillRect(4, 1, 8, 2, Grey);
    p.fillRect(3, 2, 2, 5, Grey);
    p.fillRect(11, 2, 2, 5, Grey);
    p.fillRect(5, 0, 6, 1, DarkGrey);
    box(p, 2, 6, 12, 9, Gold, GoldEdge);
    p.fillRect(7, 8, 2, 2, DarkGrey);
    p.fillRect(7, 10, 1, 3, DarkGrey);
}

void magnifier(QPainter& p)
{
    p.setPen(QPen(DarkGrey, 1));
    p.setBrush(LightBlue);
    p.drawEllipse(0, 0, 9, 9);
    p.fillRect(2, 2, 2, 2, White);
    p.setPen(QPen(DarkGrey, 2));
    p.drawLine(9, 9, 13, 13);
}

void findNext(QPainter& p)
{
    magnifier(p);
    // The arrow to the next hit.
    p.fillRect(11, 2, 3, 1, ArrowRed);
    p.fillRect(11, 1, 1, 3, ArrowRed);
    p.fillRect(12, 0, 1, 5, ArrowRed);
    p.fillRect(9, 2, 2, 1, ArrowRed);
    p.fillRect(13, 2, 1, 1, ArrowRed);
    p.fillRect(14, 2, 1, 1, ArrowRed);
}

void paintPicture(QPainter& p, int index)
{
    switch (index) {
    case ToolbarImages::New:
        newPage(p);
        break;
    case ToolbarImages::Open:
        openFolder(p);
        break;
    case ToolbarImages::Save:
        floppy(p);
        break;
    case ToolbarImages::AddFolder:
        addFolder(p);
        break;
    case ToolbarImages::AddRecord:
        addRecord(p);
        break;
    case ToolbarImages::Lock:
        padlock(p);
        break;
    case ToolbarImages::Find:
        magnifier(p);
        break;
    case ToolbarImages::FindNext:
        findNext(p);
        break;
    // An index outside the enum leaves its cell unpainted.
    default:
        break;
    }
}

std::unique_ptr<CImageStrip> g_strip;

} // namespace

namespace ToolbarImages {

const CImageStrip& strip()
{
    if (!g_strip) {
        // One cell per Picture value up to Count, each 16 x 15 pixels.
        g_strip = std::make_unique<CImageStrip>(QSize(16, 15), Count, paintPicture);
        // Pixmaps must go while the application, which owns the graphics system, still stands.
        qAddPostRoutine([] { g_strip.reset(); });
    }
    return *g_strip;
}

} // namespace ToolbarImages
