/*
 * Implements the export subcommand. It checks the option combinations, opens the document,
 * serialises the whole model in the chosen format and sends the bytes either to standard output or
 * to a file. Usage mistakes return the usage status before anything is opened. Open and write
 * failures return the failure status after their messages. An OUT that resolves to FILE is refused
 * before the document is opened.
 */
#include "cli/exportcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "document/safefile.h"
#include "exchange/csvformat.h"
#include "exchange/jsonformat.h"
#include "exchange/keepassxmlformat.h"
#include "services/messageservice.h"

#include <QFileInfo>
#include <QIODevice>

const CliCommandDefinition& ExportCommand::definition() const
{
    // The definition is built on the first call and returned by reference. The parser checks
    // --format against its three choices, so run only ever sees json, csv, keepass-xml or an empty
    // value.
    static const CliCommandDefinition definition{
        QStringLiteral("export"),
        {QStringLiteral("FILE")},
        QStringLiteral("Write the whole document as JSON, CSV or KeePass XML."),
        QStringLiteral(
            "Writes every folder and record of FILE in tree order, to standard output or to OUT.\n"
            "JSON: {\"folders\": [{\"name\", \"kind\", \"records\": [{\"name\", \"text1\", \"text2\", "
            "\"text3\"}]}]},\n"
            "with \"unlockPassword\" only when --include-password is given.\n"
            "CSV (RFC 4180): the header folder,kind,record,text1,text2,text3 and one row per record; a "
            "folder\n"
            "without records is one row with the record and texts empty.\n"
            "keepass-xml: the KeePass 2 XML that keepassxc-cli import reads; each folder a group, each "
            "record an\n"
            "entry with Title, UserName (text1), Password (text2), Notes (text3) and its kind as a tag.\n"
            "Its line breaks are LF, and control characters other than tab and line breaks are left out.\n"
            "Texts are written in UTF-8. A text stored in Windows-1252 (files from earlier Quillory "
            "versions) is written in "
            "its\n"
            "UTF-8 form, and that is what an import brings back.\n"
            "The output holds every password in plain text: a new OUT is readable by its owner only."),
        {{QStringLiteral("format"),
          {},
          QStringLiteral("FORMAT"),
          QStringLiteral("The output format (required)."),
          {QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("keepass-xml")}},
         {QStringLiteral("output"),
          QStringLiteral("o"),
          QStringLiteral("OUT"),
          QStringLiteral("Write to OUT instead of standard output."),
          {}},
         {QStringLiteral("include-password"),
          {},
          {},
          QStringLiteral("Add the unlock password (JSON only)."),
          {}}},
    };
    return definition;
}

int ExportCommand::run(const CliCommandLine& line, CliContext& context)
{
    const QString format = line.value(QStringLiteral("format"));
    // The parser has no notion of a required option, so a missing --format is caught here as a
    // usage error.
    if (format.isEmpty()) {
        printLine(context.err, QStringLiteral("quillory-cli export: the option --format is required"));
        return CliExit::Usage;
    }
    const bool withPassword = line.isSet(QStringLiteral("include-password"));
    // Only the JSON writer takes the password, so the flag is refused with the other formats
    // rather than ignored.
    if (withPassword && format != QLatin1String("json")) {
        printLine(context.err,
                  QStringLiteral("quillory-cli export: --include-password works with --format json only"));
        return CliExit::Usage;
    }
    // The parser has already demanded exactly one positional, so index 0 exists.
    const QString path = line.arguments()[0];
    const QString output = line.value(QStringLiteral("output"));
    // canonicalFilePath is empty for a missing file, so two missing paths would compare equal. The
    // exists check limits the refusal to an OUT that exists and, through links or relative parts,
    // is the same file as FILE.
    if (!output.isEmpty() && QFileInfo(output).canonicalFilePath() == QFileInfo(path).canonicalFilePath() &&
        QFileInfo::exists(output)) {
        MessageService::show(QStringLiteral("The output \"%1\" is the document itself").arg(output),
                             MessageIcon::Stop);
        return CliExit::Failure;
    }

    // Passing the context lets the document announce key derivation when standard error is a
    // terminal.
    CliDocument document(context);
    if (!document.open(path, context.passwords))
        return CliExit::Failure;
    QByteArray data;
    // Anything other than json or keepass-xml is csv, the only other value the parser's choices
    // allow.
    if (format == QLatin1String("json"))
        data = JsonFormat::write(document.model(),
                                 withPassword ? std::optional(document.unlockPassword()) : std::nullopt);
    else if (format == QLatin1String("keepass-xml"))
        data = KeePassXmlFormat::write(document.model());
    else
        data = CsvFormat::write(document.model());
    // "-o -" asks for standard output, just as leaving -o out does.
    if (output.isEmpty() || output == QLatin1String("-")) {
        // JSON escapes control characters itself, and XML carries none.
        const bool escaped = format == QLatin1String("json") || format == QLatin1String("keepass-xml");
        // CSV goes through forOutput with the output's text mode; JSON and XML bytes are written
        // unchanged.
        context.out.write(escaped ? data : forOutput(data, context.outText));
        return CliExit::Success;
    }
    QString error;
    // The failure message quotes SafeFile's own reason next to the path.
    if (!SafeFile::write(output, data, error)) {
        MessageService::show(QStringLiteral("Cannot write \"%1\": %2").arg(output, error), MessageIcon::Stop);
        return CliExit::Failure;
    }
    return CliExit::Success;
}
