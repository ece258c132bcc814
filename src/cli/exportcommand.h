#pragma once

#include "cli/clicommand.h"

// export FILE --format json|csv [-o OUT] [--include-password]: the whole document, every text
// exactly as the program shows it.
class ExportCommand : public CliCommand
{
public:
    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;
};
