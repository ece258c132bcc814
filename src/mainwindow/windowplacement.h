#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

class SettingsStore;
class QWidget;

// The main window's placement between runs: six integers in the section "Window".
class WindowPlacement
{
public:
    static constexpr const char* Section = "Window";
    enum ShowCommand : qint32 { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };
    // Set when a minimized window goes back to maximized.
    static constexpr qint32 RestoreToMaximized = 2;
    // What every value reads as when it is missing; a stored -1 is taken as missing too.
    static constexpr qint32 Missing = -1;

    qint32 flags = 0;
    qint32 showCmd = ShowNormal;
    // The restored (normal) rectangle: left, top, and the right and bottom edges just past it.
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;

    static WindowPlacement of(const QWidget& window);
    void write(SettingsStore& store) const;
    // Nothing when any value is missing.
    static std::optional<WindowPlacement> read(const SettingsStore& store);

    // Saves the window's placement now.
    static void save(const QWidget& window, SettingsStore& store);
    // Places and shows the window as stored, never minimized; false (the window untouched) when
    // nothing complete was stored.
    static bool restore(QWidget& window, const SettingsStore& store);

    // The left and top edges are kept this far inside the screen: a standard icon's size.
    static QSize iconSize();
    // The areas windows may take on each screen, the primary screen first.
    static QList<QRect> screenAreas();

    // Where a stored restored rectangle goes on these screen areas. One that lies on no screen (its
    // monitor is gone) goes whole onto the nearest one, shrunk to fit; one that lies on a screen
    // keeps its place, except that its left and top edges stay an icon's size inside that screen.
    static QRect reachable(QRect stored, const QList<QRect>& screens, QSize icon);

    QRect rect() const;
};
