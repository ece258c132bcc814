/*
 * Implements the find subcommand. run turns the options into a scope and matching flags and opens
 * the document; hits then walks the model and builds every output line in one buffer. Nothing is
 * written until the walk ends, so an empty result can be reported as no matches with the failure
 * status. The search text is encoded with Texts::encode so that it compares in the same form as
 * the stored labels and texts.
 */
#include "cli/findcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/messageservice.h"

#include <QIODevice>

const CliCommandDefinition& FindCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("find"),
        {QStringLiteral("FILE"), QStringLiteral("TEXT")},
        QStringLiteral("Find folders, records or record texts."),
        QStringLiteral(
            "Prints every hit of a search of FILE for TEXT, one a line, in tree order: folder names\n"
            "(folders), record names (records, the default), or the user name or registration name and\n"
            "the notes of each record (data; the password or key is never searched). Letter case counts\n"
            "unless --ignore-case is given; TEXT matches anywhere in a name unless --exact is given.\n"
            "Exits with status 1 when nothing matches."),
        {{QStringLiteral("scope"),
          {},
          QStringLiteral("SCOPE"),
          QStringLiteral("What to search; records when not given."),
          {QStringLiteral("folders"), QStringLiteral("records"), QStringLiteral("data")}},
         {QStringLiteral("exact"), {}, {}, QStringLiteral("Match whole texts only."), {}},
         {QStringLiteral("ignore-case"), {}, {}, QStringLiteral("Match without regard to letter case."), {}}},
    };
    return definition;
}

// The same walks as FindFolder, FindRecord and FindText, taken once from the top instead of once
// per hit: the hits come out in the same order, each match of the walk being one hit.
QByteArray FindCommand::hits(const HierarchyModel& model, Scope scope, const QByteArray& text, bool exact,
                             bool matchCase, TextOutput output)
{
    // One matcher serves the whole walk, applying the same exactness and case rule to every field.
    const TextMatcher matcher(text, exact, matchCase);
    QByteArray out;
    const QModelIndex root = model.root();
    for (int f = 0, folderCount = model.rowCount(root); f < folderCount; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        const QByteArray folderLabel = model.label(folder);
        // In folder scope the records are never visited; each matching folder label is one line.
        if (scope == Scope::Folders) {
            if (matcher.matches(folderLabel))
                out += utf8ForDisplay(folderLabel, output) + '\n';
            continue;
        }
        for (int r = 0, recordCount = model.rowCount(folder); r < recordCount; ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            // Each hit line is the folder, a tab and the record, plus the field suffix: empty for
            // a name hit, or a tab and "textN" for a data hit, as in "Bank\tLogin\ttext3".
            const auto hit = [&](const QByteArray& field) {
                out += utf8ForDisplay(folderLabel, output) + '\t' +
                       utf8ForDisplay(model.label(record), output) + field + '\n';
            };
            if (scope == Scope::Records) {
                if (matcher.matches(model.label(record)))
                    hit("");
                continue;
            }
            const RecordData* data = model.recordData(record);
            // Texts are numbered 1 to RecordTextCount, and NeverSearchedText is skipped. Each
            // other text that matches adds its own line.
            for (int number = 1; number <= RecordTextCount; ++number) {
                if (number != NeverSearchedText && matcher.matches(data->text(number)))
                    hit("\ttext" + QByteArray::number(number));
            }
        }
    }
    return out;
}

int FindCommand::run(const CliCommandLine& line, CliContext& context)
{
    // Without --scope the search covers record names. The parser has already limited the value to
    // three words, so anything that is not folders or data is records.
    const QString scopeName = line.value(QStringLiteral("scope"), QStringLiteral("records"));
    const Scope scope = scopeName == QLatin1String("folders") ? Scope::Folders
                        : scopeName == QLatin1String("data")  ? Scope::Data
                                                              : Scope::Records;
    CliDocument document(context);
    if (!document.open(line.arguments()[0], context.passwords))
        return CliExit::Failure;
    // matchCase is the inverse of --ignore-case. outText decides how the labels are made readable
    // in each line.
    const QByteArray found =
        hits(document.model(), scope, Texts::encode(line.arguments()[1]), line.isSet(QStringLiteral("exact")),
             !line.isSet(QStringLiteral("ignore-case")), context.outText);
    // An empty buffer means no hit, since every hit adds at least a newline; this gives the
    // documented exit status 1.
    if (found.isEmpty()) {
        MessageService::show(QStringLiteral("Sorry, no matches found"), MessageIcon::Information);
        return CliExit::Failure;
    }
    context.out.write(found);
    return CliExit::Success;
}
