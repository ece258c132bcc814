/*
 * Passes a command through the targets in order until one handles it, skipping null entries. The
 * state query stops at the first target that claims the command; otherwise it returns the default
 * state.
 */
#include "frame/commandrouter.h"

bool CCommandRouter::execute(CommandId id) const
{
    for (CCommandTarget* target : m_targets) {
        if (target && target->handleCommand(id))
            return true;
    }
    return false;
}

CCommandState CCommandRouter::state(CommandId id) const
{
    CCommandState state;
    for (CCommandTarget* target : m_targets) {
        if (target && target->updateCommand(id, state))
            break;
    }
    return state;
}
