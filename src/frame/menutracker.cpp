#include "frame/menutracker.h"

#include <QMenu>
#include <QMenuBar>

CMenuTracker::CMenuTracker(QObject* parent) : QObject(parent) {}

void CMenuTracker::watch(QMenuBar* bar)
{
    connect(bar, &QMenuBar::hovered, this, &CMenuTracker::itemSelected);
}

void CMenuTracker::watch(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CMenuTracker::menuPopup);
    connect(menu, &QMenu::hovered, this, &CMenuTracker::itemSelected);
    // Moving along the menu bar closes one menu before the next opens; each close counts.
    connect(menu, &QMenu::aboutToHide, this, &CMenuTracker::menusClosed);
}
