/*
 * Prints a readable description of an opened document: its format, outer signature, header fields
 * and numbers of folders and records. run opens the file through CliDocument::open, which may ask
 * for a password, and the helpers only read what that open recorded. The lines are gathered into
 * one string and written to standard output in a single write.
 */
#include "cli/infocommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"

#include <QIODevice>

namespace {

// Zero-padded to eight lowercase hex digits, so 255 prints as "0x000000ff".
QString hex(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString formatLine(const CliDocument& document)
{
    // No format means the opened file was empty, so there is nothing further to describe.
    if (!document.format())
        return QStringLiteral("none (empty file)");
    if (*document.format() == DocumentSession::Format::Compatible)
        return QStringLiteral("compatible");
    // When the costs are missing, default-constructed costs are printed, so the line still has
    // numbers in it.
    const KeyDerivationCosts costs = document.strongCosts().value_or(KeyDerivationCosts{});
    return QStringLiteral("strong (Argon2id, time cost %1, memory %2 KiB)")
        .arg(costs.timeCost)
        .arg(costs.memoryKiB);
}

QString signatureLine(const CliDocument& document)
{
    const std::optional<OuterSignature> signature = document.signature();
    if (!signature)
        return QStringLiteral("none (empty file)");
    // A strong file has a signature of its own, and its key is always the password.
    const QString value = document.format() == DocumentSession::Format::Strong
                              ? hex(StrongHeader::Signature)
                              : hex(static_cast<quint32>(*signature));
    return *signature == OuterSignature::Password
               ? value + QStringLiteral(" (key: the unlock password)")
               : value + QStringLiteral(" (key: the built-in pass phrase)");
}

} // namespace

const CliCommandDefinition& InfoCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("info"),
        {QStringLiteral("FILE")},
        QStringLiteral("Show a document's format, signature, header and size."),
        QStringLiteral(
            "Shows the format of FILE (compatible, or strong with its key derivation costs), its\n"
            "signature and which key it names, the fields of the document header, and the numbers of\n"
            "folders and records."),
        {},
    };
    return definition;
}

int InfoCommand::run(const CliCommandLine& line, CliContext& context)
{
    CliDocument document(context);
    if (!document.open(line.arguments()[0], context.passwords))
        return CliExit::Failure;
    const DocHeader& header = document.header();
    QString text;
    text += QStringLiteral("Format: %1\n").arg(formatLine(document));
    text += QStringLiteral("Signature: %1\n").arg(signatureLine(document));
    text += QStringLiteral("Header signature: %1\n").arg(hex(header.signature()));
    text += QStringLiteral("Marker byte: %1\n").arg(header.marker());
    text += QStringLiteral("Item count: %1\n").arg(header.itemCount());
    text += QStringLiteral("Password length: %1\n").arg(header.passwordLength());
    // Only whether the reserved bytes are all zero is printed, not their values.
    text +=
        QStringLiteral("Reserved bytes: %1\n")
            .arg(header.reservedBytesZero() ? QStringLiteral("all zero") : QStringLiteral("not all zero"));
    text += QStringLiteral("Folders: %1\n").arg(document.model().folderCount());
    text += QStringLiteral("Records: %1\n").arg(document.model().recordCount());
    // Written once at the end, so a failed open above prints no partial description.
    context.out.write(text.toUtf8());
    return CliExit::Success;
}
