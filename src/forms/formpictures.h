#pragma once

#include <QIcon>
#include <QPixmap>

// The forms' pictures, drawn by the program itself when asked for.
namespace FormPictures {

// The program's logo for the main form, 120 by 34 pixels, on a transparent ground.
QPixmap logo();
// The show/hide button's images, 32 by 32: an open eye while the password is shown, a closed
// one while it is hidden.
QIcon openEye();
QIcon closedEye();

} // namespace FormPictures
