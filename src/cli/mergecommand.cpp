/*
 * Merges OTHER into BASE. run opens BASE and then OTHER, which is also the order their passwords
 * are read from standard input. DocumentMerge adds OTHER's new folders and records into BASE's
 * model; the result is saved with BASE's key unless nothing changed and the target is BASE itself.
 * After saving, it prints a summary line followed by one line per conflict copy.
 */
#include "cli/mergecommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "document/documentmerge.h"

#include <QIODevice>

namespace {

// Joins the non-empty parts with ", ". For example, added folders and one conflict give "Merged
// OTHER into BASE: … added, … kept as a copy."; with nothing added and no conflicts the line ends
// "nothing new.".
QString summaryLine(const MergeSummary& summary, const QString& other, const QString& target)
{
    QStringList added;
    if (summary.addedFolders > 0)
        added.append(counted(summary.addedFolders, QStringLiteral("folder")));
    if (summary.addedRecords > 0)
        added.append(counted(summary.addedRecords, QStringLiteral("record")));
    QStringList parts;
    if (!added.isEmpty())
        parts.append(added.join(QStringLiteral(" and ")) + QStringLiteral(" added"));
    if (!summary.conflicts.isEmpty())
        parts.append(counted(summary.conflicts.size(), QStringLiteral("conflict")) +
                     QStringLiteral(" kept as a copy"));
    if (parts.isEmpty())
        parts.append(QStringLiteral("nothing new"));
    return QStringLiteral("Merged %1 into %2: %3.").arg(other, target, parts.join(QStringLiteral(", ")));
}

// One line per copy: "FOLDER: RECORD", or the folder copy's label alone.
QByteArray conflictLines(const MergeSummary& summary, TextOutput output)
{
    // An empty record name marks a folder copy, so that line carries only the folder label.
    QByteArray text;
    for (const MergeSummary::ConflictCopy& each : summary.conflicts) {
        text += "  " + utf8ForDisplay(each.folder, output);
        if (!each.record.isEmpty())
            text += ": " + utf8ForDisplay(each.record, output);
        text += '\n';
    }
    return text;
}

} // namespace

const CliCommandDefinition& MergeCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("merge"),
        {QStringLiteral("BASE"), QStringLiteral("OTHER")},
        QStringLiteral("Bring the changes of another copy of a document into it."),
        QStringLiteral(
            "Adds to BASE the folders and records that only OTHER holds, and saves the result to BASE, or\n"
            "to OUT, with BASE's key and unlock password. Folders match by name and kind, records by\n"
            "folder and name; names that differ only in case are different. Nothing is dropped: a record\n"
            "whose texts differ is kept twice, OTHER's copy named \"NAME (conflict YYYY-MM-DD HH:MM)\",\n"
            "and so is a folder of another kind. Each file asks for its own password when it has one;\n"
            "from standard input that is not a terminal, one line each, BASE's first. BASE is left as it\n"
            "was when OTHER adds nothing."),
        {{QStringLiteral("output"),
          QStringLiteral("o"),
          QStringLiteral("OUT"),
          QStringLiteral("Save the merged document as OUT instead of BASE."),
          {}}},
    };
    return definition;
}

int MergeCommand::run(const CliCommandLine& line, CliContext& context)
{
    const QString basePath = line.arguments()[0];
    const QString otherPath = line.arguments()[1];
    // Without -o the merge is written back over BASE.
    const QString target = line.value(QStringLiteral("output"), basePath);
    CliDocument base(context);
    if (!base.open(basePath, context.passwords))
        return CliExit::Failure;
    CliDocument other(context);
    if (!other.open(otherPath, context.passwords))
        return CliExit::Failure;

    const MergeSummary summary = DocumentMerge().mergeInto(base.model(), other.model());
    // Skipping the save only when the target is BASE: with -o, OUT is written even when nothing
    // changed, so OUT exists after any successful run.
    const bool untouched = !summary.changedAnything() && target == basePath;
    // The key the base was opened with: a password file stays one, a pass-phrase file too.
    if (!untouched && !base.save(target, base.signature() == OuterSignature::Password))
        return CliExit::Failure;
    // Printed only after the save succeeded or was rightly skipped, so a failed save prints no
    // summary.
    printLine(context.out, summaryLine(summary, otherPath, target));
    context.out.write(conflictLines(summary, context.outText));
    return CliExit::Success;
}
