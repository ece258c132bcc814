/*
 * Holds the fixed colours of the forms, the colours taken from the application palette, and a
 * contrast test that replaces a palette text colour with a fallback when it would not read on the
 * card.
 */
#include "forms/formcolours.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    // Turns a 0 to 255 sRGB channel into linear light from 0 to 1.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// The contrast that body text needs to be read comfortably.
constexpr double MinimumContrast = 4.5;

} // namespace

namespace FormColours {

QColor card()
{
    return QColor(255, 255, 234);
}

QColor outline()
{
    return QColor(0, 0, 0);
}

QColor shadow()
{
    return QColor(30, 30, 30);
}

QColor groupLine()
{
    return QColor(128, 128, 128);
}

QColor prompt()
{
    return QColor(192, 192, 192);
}

QColor surround()
{
    // Follows the palette's Dark role, so the surround changes with the system theme.
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Dark);
}

QColor entryText()
{
    return readableOnCard(QGuiApplication::palette().color(QPalette::Active, QPalette::Text),
                          QColor(0, 0, 0));
}

QColor disabledText()
{
    return readableOnCard(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text),
                          QColor(109, 109, 109));
}

QColor readableOnCard(const QColor& colour, const QColor& fallback)
{
    const double cardLuminance = luminance(card());
    const double textLuminance = luminance(colour);
    // The ratio of the lighter luminance to the darker, each plus 0.05, runs from 1 to 21: black
    // on white gives 1.05 / 0.05 = 21.
    const double contrast =
        (std::max(cardLuminance, textLuminance) + 0.05) / (std::min(cardLuminance, textLuminance) + 0.05);
    // The fallback is returned without being checked against the card.
    return contrast >= MinimumContrast ? colour : fallback;
}

} // namespace FormColours
