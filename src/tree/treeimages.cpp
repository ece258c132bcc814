/*
 * Draws the tree's pictures in code, one rectangle or polygon at a time, into a single shared
 * ImageStrip built on first request, and picks the picture for each item. strip() creates the
 * strip with paintPicture as its painter. paintPicture maps each picture number to a drawing
 * routine and draws nothing for numbers it does not list. The routines draw on one 16 x 16 cell
 * and paint ImageStrip::maskColor() over pixels that must not show, such as the key's corners.
 * pictureFor chooses a picture from the item's level, its open state and the record kind of its
 * folder.
 */
#include "tree/treeimages.h"

#include "document/hierarchymodel.h"
#include "tree/imagestrip.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPolygon>

#include <memory>

namespace {

const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(80, 80, 80);
const QColor FolderYellow(255, 214, 96);
const QColor FolderShade(232, 184, 64);
const QColor FolderLight(255, 240, 176);
const QColor FolderEdge(150, 104, 0);
const QColor BoxRed(208, 32, 32);
const QColor BoxLight(240, 96, 96);
const QColor BoxInside(96, 0, 0);
const QColor BoxEdge(112, 0, 0);
const QColor Gold(255, 204, 0);
const QColor GoldEdge(140, 100, 0);
const QColor Silver(208, 208, 216);
const QColor SilverEdge(96, 96, 104);
const QColor CardBlue(214, 232, 255);
const QColor InkBlue(0, 48, 128);
const QColor ShirtBlue(40, 100, 210);
const QColor Skin(244, 196, 148);
const QColor Hair(110, 60, 10);

// A filled box with a one-pixel edge, w x h pixels in all.
void box(QPainter& p, int x, int y, int w, int h, const QColor& fill, const QColor& edge)
{
    // Paints the edge colour over the whole box and then the inside one pixel in from every side:
    // box(p, 1, 4, 14, 10, ...) covers x 1..14 and y 4..13, with the fill at x 2..13 and y 5..12.
    p.fillRect(x, y, w, h, edge);
    p.fillRect(x + 1, y + 1, w - 2, h - 2, fill);
}

void polygon(QPainter& p, const QPolygon& points, const QColor& fill, const QColor& edge)
{
    // Pen and brush stay set on the painter afterwards; box() uses fillRect and does not depend on
    // them.
    p.setPen(edge);
    p.setBrush(fill);
    p.drawPolygon(points);
}

// A key lying flat: the bow on the left, the blade to the right with its bits below.
void key(QPainter& p, int y, const QColor& metal, const QColor& edge)
{
    // The bow covers x 0..5; clearing its four corner pixels rounds it off.
    box(p, 0, y, 6, 6, metal, edge);
    p.fillRect(0, y, 1, 1, ImageStrip::maskColor());
    p.fillRect(5, y, 1, 1, ImageStrip::maskColor());
    p.fillRect(0, y + 5, 1, 1, ImageStrip::maskColor());
    p.fillRect(5, y + 5, 1, 1, ImageStrip::maskColor());
    p.fillRect(2, y + 2, 2, 2, ImageStrip::maskColor()); // the hole
    // The blade starts at x 5, so its edge overlaps the bow's right edge, and it ends at x 15, the
    // last column of the cell; the two bit boxes hang below it.
    box(p, 5, y + 1, 11, 4, metal, edge);
    box(p, 10, y + 4, 3, 3, metal, edge);
    box(p, 13, y + 4, 3, 2, metal, edge);
}

void keys(QPainter& p)
{
    // Two keys share the cell: the gold one fills rows 1..7 and the silver one rows 9..15, each
    // seven rows from the bow's top to the bits' bottom.
    key(p, 1, Gold, GoldEdge);
    key(p, 9, Silver, SilverEdge);
}

void closedFolder(QPainter& p)
{
    // The tab goes first (rows 2..4) so the body's top edge at row 4 covers its lower edge.
    box(p, 1, 2, 6, 3, FolderYellow, FolderEdge);
    box(p, 1, 4, 14, 10, FolderYellow, FolderEdge);
    p.fillRect(2, 5, 12, 1, FolderLight);
}

void openFolder(QPainter& p)
{
    box(p, 1, 2, 6, 3, FolderShade, FolderEdge);
    box(p, 1, 4, 13, 10, FolderShade, FolderEdge);
    // The front flap is drawn over the back and tab, leaning from the top right to the bottom
    // left.
    polygon(p, QPolygon({QPoint(4, 7), QPoint(15, 7), QPoint(12, 13), QPoint(1, 13)}), FolderYellow,
            FolderEdge);
    p.fillRect(5, 8, 9, 1, FolderLight);
}

void closedBox(QPainter& p)
{
    box(p, 1, 7, 14, 8, BoxRed, BoxEdge);
    box(p, 1, 3, 14, 5, BoxLight, BoxEdge);
    p.fillRect(2, 4, 12, 1, QColor(255, 160, 160));
    box(p, 6, 6, 4, 4, Gold, GoldEdge);
}

void openBox(QPainter& p)
{
    // The lid stands open behind the box, its inside towards us.
    polygon(p, QPolygon({QPoint(3, 0), QPoint(12, 0), QPoint(14, 6), QPoint(1, 6)}), QColor(160, 16, 16),
            BoxEdge);
    box(p, 1, 7, 14, 8, BoxRed, BoxEdge);
    p.fillRect(2, 8, 12, 2, BoxInside);
    p.fillRect(4, 8, 3, 1, Gold);
    p.fillRect(9, 8, 2, 1, Silver);
    // The clasp is drawn last so it sits on top of the box front.
    box(p, 6, 10, 4, 3, Gold, GoldEdge);
}

void textLines(QPainter& p, int x, int y, int width, int count, const QColor& colour)
{
    // Draws one line on every second row, with the last one 2 pixels shorter: textLines(p, 4, 5,
    // 8, 5, ...) fills rows 5, 7, 9 and 11 with 8 pixels and row 13 with 6.
    for (int i = 0; i < count; ++i)
        p.fillRect(x, y + 2 * i, (i == count - 1) ? width - 2 : width, 1, colour);
}

void page(QPainter& p)
{
    box(p, 2, 0, 12, 16, White, DarkGrey);
    // The folded corner.
    p.fillRect(10, 0, 4, 4, ImageStrip::maskColor());
    polygon(p, QPolygon({QPoint(10, 0), QPoint(13, 3), QPoint(10, 3)}), LightGrey, DarkGrey);
    p.fillRect(13, 3, 1, 1, DarkGrey);
    textLines(p, 4, 5, 8, 5, Grey);
}

void bookPage(QPainter& p)
{
    // The cover strip goes first so that the pages' bottom edges at row 12 lie over its top row.
    p.fillRect(0, 12, 16, 3, InkBlue);
    box(p, 0, 2, 8, 11, White, InkBlue);
    // The right page starts at x 7, the left page's last column, so the two pages share the spine
    // edge.
    box(p, 7, 2, 9, 11, White, InkBlue);
    textLines(p, 2, 4, 4, 4, Grey);
    textLines(p, 9, 4, 5, 4, Grey);
}

void personCard(QPainter& p)
{
    box(p, 0, 2, 16, 12, CardBlue, InkBlue);
    // The person: hair, face, shoulders.
    p.fillRect(2, 4, 4, 1, Hair);
    box(p, 2, 5, 4, 3, Skin, Hair);
    p.fillRect(2, 8, 4, 1, ShirtBlue);
    p.fillRect(1, 9, 6, 4, ShirtBlue);
    textLines(p, 8, 5, 6, 4, DarkGrey);
}

void paintPicture(QPainter& p, int index)
{
    // The index is cast straight to TreePicture; any number without a case gets no drawing.
    switch (TreePicture(index)) {
    case TreePicture::Keys:
        keys(p);
        break;
    case TreePicture::FolderClosed:
        closedFolder(p);
        break;
    case TreePicture::FolderOpen:
        openFolder(p);
        break;
    case TreePicture::RootClosed:
        closedBox(p);
        break;
    case TreePicture::RootOpen:
        openBox(p);
        break;
    case TreePicture::Page:
        page(p);
        break;
    case TreePicture::BookPage:
        bookPage(p);
        break;
    case TreePicture::Card:
        personCard(p);
        break;
    default:
        break; // not shown by the tree
    }
}

} // namespace

namespace TreeImages {

namespace {
// Shared by every caller; strip() creates it and the post routine destroys it.
std::unique_ptr<ImageStrip> g_strip;
}

TreePicture pictureFor(const HierarchyModel& model, const QModelIndex& item, bool open)
{
    // The root's picture depends only on open; a folder's comes from its own kind and a record's
    // from its parent folder's kind, with open ignored for records.
    if (model.isRoot(item))
        return open ? TreePicture::RootOpen : TreePicture::RootClosed;
    if (model.isFolder(item)) {
        const RecordKind& kind = RecordKinds::of(model.folderKind(item));
        return open ? kind.openFolderPicture : kind.folderPicture;
    }
    return RecordKinds::of(model.folderKind(item.parent())).recordPicture;
}

const ImageStrip& strip()
{
    if (!g_strip) {
        // paintPicture is called to fill each of the Count cells of Size x Size pixels.
        g_strip = std::make_unique<ImageStrip>(QSize(Size, Size), Count, paintPicture);
        // Pixmaps must go while the application, which owns the graphics system, still stands.
        qAddPostRoutine([] { g_strip.reset(); });
    }
    return *g_strip;
}

} // namespace TreeImages
