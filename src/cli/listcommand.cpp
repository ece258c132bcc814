/*
 * Lists an opened document, either as plain lines built by listing or as JSON from
 * JsonFormat::writeListing. listing walks two levels of the model: the root's rows are the
 * folders, and each folder's rows are its records, both in model row order.
 */
#include "cli/listcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "exchange/jsonformat.h"
#include "exchange/recordkinds.h"

#include <QIODevice>

const CliCommandDefinition& ListCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("ls"),
        {QStringLiteral("FILE")},
        QStringLiteral("List the folders and records of a document."),
        QStringLiteral(
            "Lists the folders of FILE in tree order with their kinds, each followed by its records."),
        {{QStringLiteral("json"), {}, {}, QStringLiteral("Print the listing as JSON."), {}}},
    };
    return definition;
}

QByteArray ListCommand::listing(const HierarchyModel& model, TextOutput output)
{
    QByteArray text;
    const QModelIndex root = model.root();
    for (int f = 0, folderCount = model.rowCount(root); f < folderCount; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        // Labels pass through utf8ForDisplay with the output mode, which run takes from
        // context.outText; the kind name is appended as plain UTF-8. A folder with two records
        // gives three lines: "Name (Kind)", then each record indented by two spaces.
        text += utf8ForDisplay(model.label(folder), output);
        text += " (" + RecordKinds::name(model.folderKind(folder)).toUtf8() + ")\n";
        for (int r = 0, recordCount = model.rowCount(folder); r < recordCount; ++r) {
            text += "  ";
            text += utf8ForDisplay(model.label(model.index(r, 0, folder)), output);
            text += '\n';
        }
    }
    return text;
}

int ListCommand::run(const CliCommandLine& line, CliContext& context)
{
    CliDocument document(context);
    if (!document.open(line.arguments()[0], context.passwords))
        return CliExit::Failure;
    // With --json the output mode is not consulted; JsonFormat::writeListing gets the model alone.
    context.out.write(line.isSet(QStringLiteral("json")) ? JsonFormat::writeListing(document.model())
                                                         : listing(document.model(), context.outText));
    return CliExit::Success;
}
