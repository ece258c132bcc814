#pragma once

#include <QIcon>
#include <QPixmap>

class QPalette;

// The pictures of the cool bar, drawn by the program itself: the 16 x 15 button images of the
// toolbar and the background picture behind the bands.
namespace ToolbarPictures {

// The toolbar's commands, in toolbar order.
enum class Command { New, Open, Save, AddFolder, AddRecord, Lock, Find, FindNext };
inline constexpr int CommandCount = 8;

// The button image of a command, 16 x 15 device-independent pixels on a transparent ground, drawn
// for a device pixel ratio.
QPixmap pixmap(Command command, qreal ratio = 1);
// The image for a ratio of 1 and of 2.
QIcon icon(Command command);

// The background picture in the colours of the palette's button face: a soft band with faint
// flowing lines, seamless from left to right so that it can be laid side by side.
QPixmap background(const QPalette& palette);

} // namespace ToolbarPictures
