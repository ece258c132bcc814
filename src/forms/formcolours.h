#pragma once

#include <QColor>

// The colours every form paints with.
namespace FormColours {

// The card, and the background of labels, group boxes, the title line and the data fields.
QColor card();
QColor outline();
QColor shadow();
// The line round a group of fields.
QColor groupLine();
// A data field's prompt text.
QColor prompt();
// The area around the card.
QColor surround();
// Text in an entered field: the desktop's text colour.
QColor entryText();
// A disabled line such as the title.
QColor disabledText();

// The colour itself when it reads well on the card, otherwise the fallback (a dark desktop theme
// gives light text, which would vanish on the pale card).
QColor readableOnCard(const QColor& colour, const QColor& fallback);

} // namespace FormColours
