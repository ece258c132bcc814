#include "cli/infocommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"

#include <QIODevice>

namespace {

QString hex(quint32 value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

QString signatureLine(const std::optional<OuterSignature>& signature)
{
    if (!signature)
        return QStringLiteral("none (empty file)");
    const QString value = hex(static_cast<quint32>(*signature));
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
        QStringLiteral("Show a document's signature, header and size."),
        QStringLiteral(
            "Shows the signature of FILE and which key it names, the fields of the document header,\n"
            "and the numbers of folders and records."),
        {},
    };
    return definition;
}

int InfoCommand::run(const CliCommandLine& line, CliContext& context)
{
    CliDocument document;
    if (!document.open(line.arguments()[0], context.passwords))
        return CliExit::Failure;
    const DocHeader& header = document.header();
    QString text;
    text += QStringLiteral("Signature: %1\n").arg(signatureLine(document.signature()));
    text += QStringLiteral("Header signature: %1\n").arg(hex(header.signature()));
    text += QStringLiteral("Marker byte: %1\n").arg(header.marker());
    text += QStringLiteral("Item count: %1\n").arg(header.itemCount());
    text += QStringLiteral("Password length: %1\n").arg(header.passwordLength());
    text +=
        QStringLiteral("Reserved bytes: %1\n")
            .arg(header.reservedBytesZero() ? QStringLiteral("all zero") : QStringLiteral("not all zero"));
    text += QStringLiteral("Folders: %1\n").arg(document.model().folderCount());
    text += QStringLiteral("Records: %1\n").arg(document.model().recordCount());
    context.out.write(text.toUtf8());
    return CliExit::Success;
}
