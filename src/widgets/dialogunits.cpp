/*
 * Converts dialog units to pixels. It measures a font once, keeping the average character width
 * and the line height, and scales by a quarter or an eighth with rounding. For example, if the
 * alphabet is 312 px wide, 312 / 26 = 12 and (12 + 1) / 2 = 6, so the base width is 6; 10
 * horizontal units are then 10 * 6 / 4 = 15 px.
 */
#include "widgets/dialogunits.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c)
{
    return int(std::lround(double(a) * b / c));
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average over both cases of the alphabet, rounded.
    m_baseWidth = std::max(1, (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2);
    // Both bases are at least 1, so a font that measures as zero still gives nonzero sizes.
    m_baseHeight = std::max(1, metrics.height());
}

int DialogUnits::toPixelsX(int units) const
{
    return mulDiv(units, m_baseWidth, 4);
}

int DialogUnits::toPixelsY(int units) const
{
    return mulDiv(units, m_baseHeight, 8);
}

QRect DialogUnits::toPixels(const QRect& units) const
{
    // With base width 6, x = 3 and width 5 give left = lround(4.5) = 5 and right = 8 * 6 / 4 = 12,
    // so the width is 7 px; converting the width alone would give lround(7.5) = 8.
    const int left = toPixelsX(units.x());
    const int top = toPixelsY(units.y());
    const int right = toPixelsX(units.x() + units.width());
    const int bottom = toPixelsY(units.y() + units.height());
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::toPixels(const QSize& units) const
{
    return QSize(toPixelsX(units.width()), toPixelsY(units.height()));
}
