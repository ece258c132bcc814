#pragma once

#include "services/command.h"

#include <QList>

// Stands last in the command chain, as the application does, and notes what reaches it.
class RecordingTarget : public CommandTarget
{
public:
    bool handleCommand(CommandId id) override
    {
        reached << id;
        return true;
    }
    QList<CommandId> reached;
};
