#pragma once

#include "cli/clicommand.h"
#include "cli/clicontext.h"

#include <QByteArray>

class HierarchyModel;

// find FILE TEXT [--scope folders|records|data] [--exact] [--ignore-case]: every hit of the Find
// walk, one a line, in the order Find and Find Next show them.
class FindCommand : public CliCommand
{
public:
    enum class Scope { Folders, Records, Data };

    const CliCommandDefinition& definition() const override;
    int run(const CliCommandLine& line, CliContext& context) override;

    // One line per hit: the folder; the folder and record, tab-separated; for the data fields also
    // the field that matched (text1 or text3), so a record whose two fields match shows twice.
    static QByteArray hits(const HierarchyModel& model, Scope scope, const QByteArray& text, bool exact,
                           bool matchCase, TextOutput output = TextOutput::Exact);
};
