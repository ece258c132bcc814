#pragma once

#include "app/command.h"

#include <vector>

// Hands a command along the chain of targets, in order, until one handles it; asks the same
// chain how the command shows. The targets are not owned and must outlive the router's use.
class CCommandRouter
{
public:
    void setTargets(std::vector<CCommandTarget*> targets) { m_targets = std::move(targets); }
    const std::vector<CCommandTarget*>& targets() const { return m_targets; }

    // False when no target handled it.
    bool execute(CommandId id) const;
    CCommandState state(CommandId id) const;

private:
    std::vector<CCommandTarget*> m_targets;
};
