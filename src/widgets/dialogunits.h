#pragma once

#include <QFont>
#include <QRect>

// Converts the forms' design positions, given in dialog units, to pixels: a horizontal unit is a
// quarter of the form font's average character width, a vertical unit an eighth of its height.
class DialogUnits
{
public:
    explicit DialogUnits(const QFont& font);

    int baseWidth() const { return m_baseWidth; }
    int baseHeight() const { return m_baseHeight; }

    int toPixelsX(int units) const;
    int toPixelsY(int units) const;
    // Each edge is converted on its own, so neighbouring controls meet exactly as designed.
    QRect toPixels(const QRect& units) const;
    QSize toPixels(const QSize& units) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};
