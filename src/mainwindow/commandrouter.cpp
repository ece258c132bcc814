/*
 * Walks the targets in order, skipping null ones: a command runs at the first target that handles
 * it, and its state comes from the first that answers.
 */
#include "mainwindow/commandrouter.h"

bool CommandRouter::execute(CommandId id) const
{
    for (CommandTarget* target : m_targets) {
        if (target && target->handleCommand(id))
            return true;
    }
    return false;
}

CommandState CommandRouter::state(CommandId id) const
{
    // Returned as built when there are no targets.
    CommandState state;
    for (CommandTarget* target : m_targets) {
        if (target && target->updateCommand(id, state))
            break;
    }
    return state;
}
