#include "mainwindow/menuwatcher.h"

#include "bars/buttonmenubar.h"

#include <QMenu>

MenuWatcher::MenuWatcher(QObject* parent) : QObject(parent) {}

void MenuWatcher::watch(ButtonMenuBar* bar)
{
    // The bar's menu is up with its first item highlighted: the prompts may take the whole status
    // bar now. The menu's own popping up came before anything was highlighted.
    connect(bar, &ButtonMenuBar::menuOpened, this, &MenuWatcher::menuPopup);
}

void MenuWatcher::watch(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &MenuWatcher::menuPopup);
    connect(menu, &QMenu::hovered, this, &MenuWatcher::itemSelected);
    // Moving along the menu bar closes one menu before the next opens; each close counts.
    connect(menu, &QMenu::aboutToHide, this, &MenuWatcher::menusClosed);
}
