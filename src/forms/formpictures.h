#pragma once

#include <QIcon>
#include <QPixmap>

// The forms' pictures, drawn by the program itself when asked for.
namespace FormPictures {

// The program's logo for the main form, 120 by 34 device-independent pixels on a transparent
// ground, drawn for a device pixel ratio.
QPixmap logo(qreal ratio = 1);
// The show/hide button's images, 32 by 32 for a ratio of 1 and of 2: an open eye while the password is shown,
// a closed one while it is hidden.
QIcon openEye();
QIcon closedEye();

} // namespace FormPictures
