#pragma once

#include "cli/clicommand.h"
#include "cli/clicontext.h"

#include <QByteArray>

class CHierarchyModel;

// ls FILE [--json]: the folders in tree order with their kinds, each followed by its records.
class CListCommand : public CCliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CCommandLine& line, CCliContext& context) override;

    // "Folder (Kind)" lines, each followed by its records indented by two spaces.
    static QByteArray listing(const CHierarchyModel& model, TextOutput output = TextOutput::Exact);
};
