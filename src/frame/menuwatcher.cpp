#include "frame/menuwatcher.h"

#include "bars/menubar.h"

#include <QMenu>

CMenuWatcher::CMenuWatcher(QObject* parent) : QObject(parent) {}

void CMenuWatcher::watch(CMenuBar* bar)
{
    // The bar's menu is up with its first item highlighted: the prompts may take the whole status
    // bar now. The menu's own popping up came before anything was highlighted.
    connect(bar, &CMenuBar::menuOpened, this, &CMenuWatcher::menuPopup);
}

void CMenuWatcher::watch(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CMenuWatcher::menuPopup);
    connect(menu, &QMenu::hovered, this, &CMenuWatcher::itemSelected);
    // Moving along the menu bar closes one menu before the next opens; each close counts.
    connect(menu, &QMenu::aboutToHide, this, &CMenuWatcher::menusClosed);
}
