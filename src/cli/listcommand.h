#pragma once

#include "cli/clicommand.h"
#include "cli/clicontext.h"

#include <QByteArray>

class HierarchyModel;

// ls FILE [--json]: the folders in tree order with their kinds, each followed by its records.
class ListCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;

    // "Folder (Kind)" lines, each followed by its records indented by two spaces.
    static QByteArray listing(const HierarchyModel& model, TextOutput output = TextOutput::Exact);
};
