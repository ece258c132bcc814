/*
 * Keeps a window's normal rectangle and its show state between runs as six integers in one
 * settings section. of() reads them from the window, write() and read() store and load them in the
 * order of ValueNames, and restore() clamps the stored values before applying them. The right and
 * bottom edges are stored one past the last pixel.
 */
#include "frame/windowplacement.h"

#include "app/settingsstore.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// The order here must match the values array in write() and the indices in read().
const char* const ValueNames[] = {"flags", "showCmd", "x1", "y1", "x2", "y2"};

// A stored rectangle of no size would leave a window nobody can see or grab.
constexpr int SmallestSide = 100;

} // namespace

CWindowPlacement CWindowPlacement::of(const QWidget& window)
{
    const Qt::WindowStates state = window.windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    QRect normal = window.normalGeometry();
    // When Qt reports no valid normal geometry, the current geometry stands in.
    if (!normal.isValid())
        normal = window.geometry();

    CWindowPlacement placement;
    // Both flags set means the window was minimized from a maximized state, so it should come back
    // maximized.
    placement.flags = (minimized && maximized) ? RestoreToMaximized : 0;
    placement.showCmd = minimized ? ShowMinimized : (maximized ? ShowMaximized : ShowNormal);
    placement.x1 = normal.left();
    placement.y1 = normal.top();
    // For example, a normal rectangle at x 10 with width 300 has right() 309, so x2 is 310; rect()
    // subtracts the 1 again.
    placement.x2 = normal.right() + 1;
    placement.y2 = normal.bottom() + 1;
    return placement;
}

void CWindowPlacement::write(CSettingsStore& store) const
{
    const QString section = QString::fromLatin1(Section);
    const qint32 values[] = {flags, showCmd, x1, y1, x2, y2};
    for (int i = 0; i < 6; ++i)
        store.writeInt(section, QString::fromLatin1(ValueNames[i]), values[i]);
}

std::optional<CWindowPlacement> CWindowPlacement::read(const CSettingsStore& store)
{
    const QString section = QString::fromLatin1(Section);
    qint32 values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = store.readInt(section, QString::fromLatin1(ValueNames[i]), Missing);
        // If any one of the six values reads as Missing, the whole placement counts as absent.
        if (values[i] == Missing)
            return std::nullopt;
    }
    CWindowPlacement placement;
    placement.flags = values[0];
    placement.showCmd = values[1];
    placement.x1 = values[2];
    placement.y1 = values[3];
    placement.x2 = values[4];
    placement.y2 = values[5];
    return placement;
}

void CWindowPlacement::save(const QWidget& window, CSettingsStore& store)
{
    of(window).write(store);
    store.sync();
}

QSize CWindowPlacement::iconSize()
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return {side, side};
}

QSize CWindowPlacement::screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QRect CWindowPlacement::rect() const
{
    return QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
}

bool CWindowPlacement::restore(QWidget& window, const CSettingsStore& store)
{
    std::optional<CWindowPlacement> placement = read(store);
    if (!placement)
        return false;

    // Keep the top left corner where the window can still be reached.
    const QSize screen = screenSize();
    const QSize icon = iconSize();
    // Only the right and bottom limits are enforced. With a screen 1920 wide and a 32-pixel icon,
    // x1 = 1900 becomes 1888.
    if (placement->x1 >= screen.width() - icon.width())
        placement->x1 = screen.width() - icon.width();
    if (placement->y1 >= screen.height() - icon.height())
        placement->y1 = screen.height() - icon.height();

    QRect normal = placement->rect();
    // The top left corner stays where it is; a stored width of 50 grows to 100.
    normal.setWidth(std::max(normal.width(), SmallestSide));
    normal.setHeight(std::max(normal.height(), SmallestSide));
    window.setGeometry(normal);

    switch (placement->showCmd) {
    case ShowMaximized:
        window.showMaximized();
        break;
    case ShowMinimized:
        // A window that was minimized from a maximized state gets both states back.
        window.setWindowState(placement->flags & RestoreToMaximized
                                  ? Qt::WindowMinimized | Qt::WindowMaximized
                                  : Qt::WindowMinimized);
        window.show();
        break;
    default:
        // Any other show state (hidden among them) would leave the program without a window.
        window.showNormal();
        break;
    }
    return true;
}
