#include "find/findcommands.h"

#include "document/hierarchymodel.h"
#include "tree/recordlock.h"

#include <QTreeView>

FindCommands::FindCommands(QTreeView* view, QObject* parent) : QObject(parent), m_view(view) {}

FindCommands::~FindCommands() = default;

bool FindCommands::mayRun() const
{
    if (!m_view || !qobject_cast<const HierarchyModel*>(m_view->model()))
        return false;
    if (m_isLocked && m_isLocked()) {
        RecordLock::tellLocked();
        return false;
    }
    return true;
}

void FindCommands::setMatchCounter(int counter)
{
    const bool wasEnabled = findNextEnabled();
    m_state.matchCounter = counter;
    if (findNextEnabled() != wasEnabled)
        emit findNextEnabledChanged(findNextEnabled());
}

bool FindCommands::runDialog(FindDialog& dialog)
{
    if (m_runDialog(dialog) != QDialog::Accepted || !dialog.hit().isValid())
        return false;
    // The records may have locked while the dialog was open: no hit is shown under the lock.
    if (m_isLocked && m_isLocked()) {
        RecordLock::tellLocked();
        return false;
    }
    const QModelIndex hit = dialog.hit();
    // Selecting the hit shows its form; an unchanged selection leaves the form as it is.
    if (m_view->selectionModel())
        m_view->selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
    // Opens its folder when that is closed.
    m_view->scrollTo(hit);
    m_state.matchCase = dialog.matchCase();
    m_state.exact = dialog.exact();
    m_state.scope = dialog.scope();
    m_state.searchText = dialog.searchText();
    setMatchCounter(m_state.matchCounter + 1);
    return true;
}

void FindCommands::find()
{
    if (!mayRun())
        return;
    setMatchCounter(0);
    FindDialog dialog(*qobject_cast<const HierarchyModel*>(m_view->model()), m_history, m_view->window());
    runDialog(dialog);
}

void FindCommands::findNext()
{
    if (!mayRun())
        return;
    FindDialog dialog(*qobject_cast<const HierarchyModel*>(m_view->model()), m_history, m_view->window());
    if (m_state.matchCounter != 0) {
        dialog.setSkipCount(m_state.matchCounter);
        dialog.setSearch(m_state.searchText, m_state.matchCase, m_state.exact, m_state.scope);
    }
    // Cancelled by the user, or out of hits: the search is over.
    if (!runDialog(dialog))
        setMatchCounter(0);
}

bool FindCommands::handleCommand(CommandId id)
{
    switch (id) {
    case CommandId::EditFind:
        find();
        return true;
    case CommandId::EditFindNext:
        findNext();
        return true;
    default:
        return false;
    }
}

bool FindCommands::updateCommand(CommandId id, CommandState& state)
{
    if (id != CommandId::EditFindNext)
        return false;
    state.enabled = findNextEnabled();
    return true;
}
