#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

// Paints a form: the surround, and on it a card with a black outline and a 4-pixel shadow. The
// card's size comes from a reference rectangle fixed once, so a pane made larger later shows more
// surround rather than a larger card.
class CardPainter
{
public:
    explicit CardPainter(QWidget* owner);

    void setReferenceRect(const QRect& rect) { m_reference = rect; }
    QRect referenceRect() const { return m_reference; }

    // The card's fill: from (4, 4) to (W - 8, H + 9), right and bottom edges exclusive. Its bottom
    // lies below the reference height, so a pane of that height shows no bottom edge.
    QRect cardRect() const;

    // The owner's whole paint, drawn off screen and copied in one block so nothing flickers.
    void paint() const;
    // The same drawing onto any painter, for a client area of the given size.
    void draw(QPainter& painter, const QSize& clientSize) const;

private:
    QWidget* m_owner;
    QRect m_reference;
    bool m_outline = true;
    QColor m_outlineColour;
    QColor m_cardColour;
    QColor m_surroundColour;
    QColor m_shadowColour;
};
