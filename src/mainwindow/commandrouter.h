#pragma once

#include "services/command.h"

#include <vector>

// Hands a command along the chain of targets, in order, until one handles it; asks the same
// chain how the command shows. The targets are not owned and must outlive the router's use.
class CommandRouter
{
public:
    void setTargets(std::vector<CommandTarget*> targets) { m_targets = std::move(targets); }
    const std::vector<CommandTarget*>& targets() const { return m_targets; }

    // False when no target handled it.
    bool execute(CommandId id) const;
    CommandState state(CommandId id) const;

private:
    std::vector<CommandTarget*> m_targets;
};
