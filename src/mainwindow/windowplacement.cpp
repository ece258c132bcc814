#include "mainwindow/windowplacement.h"

#include "services/settingsstore.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

const char* const ValueNames[] = {"flags", "showCmd", "x1", "y1", "x2", "y2"};

// A stored rectangle of no size would leave a window nobody can see or grab.
constexpr int SmallestSide = 100;
// Farther than any screen reaches.
constexpr qint32 FarAway = 1 << 24;

} // namespace

WindowPlacement WindowPlacement::of(const QWidget& window)
{
    const Qt::WindowStates state = window.windowState();
    const bool minimized = state.testFlag(Qt::WindowMinimized);
    const bool maximized = state.testFlag(Qt::WindowMaximized);
    QRect normal = window.normalGeometry();
    if (!normal.isValid())
        normal = window.geometry();

    WindowPlacement placement;
    placement.flags = (minimized && maximized) ? RestoreToMaximized : 0;
    placement.showCmd = minimized ? ShowMinimized : (maximized ? ShowMaximized : ShowNormal);
    placement.x1 = normal.left();
    placement.y1 = normal.top();
    placement.x2 = normal.right() + 1;
    placement.y2 = normal.bottom() + 1;
    return placement;
}

void WindowPlacement::write(SettingsStore& store) const
{
    const QString section = QString::fromLatin1(Section);
    const qint32 values[] = {flags, showCmd, x1, y1, x2, y2};
    for (int i = 0; i < 6; ++i)
        store.writeInt(section, QString::fromLatin1(ValueNames[i]), values[i]);
}

std::optional<WindowPlacement> WindowPlacement::read(const SettingsStore& store)
{
    const QString section = QString::fromLatin1(Section);
    qint32 values[6];
    for (int i = 0; i < 6; ++i) {
        values[i] = store.readInt(section, QString::fromLatin1(ValueNames[i]), Missing);
        if (values[i] == Missing)
            return std::nullopt;
    }
    WindowPlacement placement;
    placement.flags = values[0];
    placement.showCmd = values[1];
    placement.x1 = values[2];
    placement.y1 = values[3];
    placement.x2 = values[4];
    placement.y2 = values[5];
    return placement;
}

void WindowPlacement::save(const QWidget& window, SettingsStore& store)
{
    of(window).write(store);
    store.sync();
}

QSize WindowPlacement::iconSize()
{
    const int side = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return {side, side};
}

QList<QRect> WindowPlacement::screenAreas()
{
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    return areas;
}

QRect WindowPlacement::rect() const
{
    // The stored values may be anything: far beyond every screen they only need to stay far, and
    // the arithmetic on them must not overflow.
    const auto bounded = [](qint32 value) { return std::clamp(value, -FarAway, FarAway); };
    return QRect(QPoint(bounded(x1), bounded(y1)), QPoint(bounded(x2) - 1, bounded(y2) - 1));
}

namespace {

// How far apart two rectangles lie, squared; 0 when they touch or overlap.
qint64 distanceSquared(const QRect& a, const QRect& b)
{
    const qint64 dx = std::max({qint64(0), qint64(b.left()) - a.right(), qint64(a.left()) - b.right()});
    const qint64 dy = std::max({qint64(0), qint64(b.top()) - a.bottom(), qint64(a.top()) - b.bottom()});
    return dx * dx + dy * dy;
}

qint64 area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QRect WindowPlacement::reachable(QRect stored, const QList<QRect>& screens, QSize icon)
{
    if (screens.isEmpty())
        return stored;
    // The screen that shows the most of the window, else the nearest one.
    qsizetype best = 0;
    for (qsizetype i = 1; i < screens.size(); ++i) {
        if (area(stored & screens.at(i)) > area(stored & screens.at(best)))
            best = i;
    }
    const QRect screen = screens.at(best);
    if (area(stored & screen) == 0) {
        for (qsizetype i = 1; i < screens.size(); ++i) {
            if (distanceSquared(stored, screens.at(i)) < distanceSquared(stored, screens.at(best)))
                best = i;
        }
        const QRect nearest = screens.at(best);
        // Whole on that screen, after a monitor it was on has gone.
        stored.setSize(stored.size().boundedTo(nearest.size()));
        stored.moveLeft(std::clamp(stored.left(), nearest.left(), nearest.right() + 1 - stored.width()));
        stored.moveTop(std::clamp(stored.top(), nearest.top(), nearest.bottom() + 1 - stored.height()));
        return stored;
    }
    // Keep the top left corner where the window can still be grabbed.
    const int lastLeft = screen.right() + 1 - icon.width();
    const int lastTop = screen.bottom() + 1 - icon.height();
    if (stored.left() >= lastLeft)
        stored.setLeft(lastLeft);
    if (stored.top() >= lastTop)
        stored.setTop(lastTop);
    return stored;
}

bool WindowPlacement::restore(QWidget& window, const SettingsStore& store)
{
    const std::optional<WindowPlacement> placement = read(store);
    if (!placement)
        return false;

    QRect normal = placement->rect();
    normal.setWidth(std::max(normal.width(), SmallestSide));
    normal.setHeight(std::max(normal.height(), SmallestSide));
    window.setGeometry(reachable(normal, screenAreas(), iconSize()));

    // A window closed while minimized comes back as it would be restored from the task bar.
    const bool maximized = placement->showCmd == ShowMaximized ||
                           (placement->showCmd == ShowMinimized && (placement->flags & RestoreToMaximized));
    // Any other show state (hidden among them) would leave the program without a window.
    if (maximized)
        window.showMaximized();
    else
        window.showNormal();
    return true;
}
