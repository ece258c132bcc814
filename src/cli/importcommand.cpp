/*
 * Builds a new document from an exchange file and saves it. run first checks the options and
 * whether the target may be written, and only then reads IN whole through readInput. It parses the
 * bytes through parseInput into an ExchangeDocument and builds the folders and records into a
 * fresh CliDocument's model with DocumentBuilder. The key is settled only after the tree is built:
 * with --password-key or --strong a password is asked through NewPassword; otherwise a JSON unlock
 * password is carried over from the input when there is one. Usage errors go to standard error
 * with CliExit::Usage; every other failure shows a message and returns CliExit::Failure.
 */
#include "cli/importcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "cli/newpassword.h"
#include "cli/passwordinput.h"
#include "document/texts.h"
#include "exchange/documentbuilder.h"
#include "exchange/exchangefile.h"
#include "services/messageservice.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

// Returns the whole of a file, or of standard input when path is "-", or none once a message has
// been shown. The "it is a folder" text is used only when the open succeeded but the path names a
// folder; a failed open reports Qt's own error string instead.
std::optional<QByteArray> readInput(const QString& path)
{
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened || QFileInfo(path).isDir()) {
        MessageService::show(QStringLiteral("Cannot open \"%1\": %2")
                                 .arg(path, opened ? QStringLiteral("it is a folder") : file.errorString()),
                             MessageIcon::Stop);
        return std::nullopt;
    }
    // readAll gives back whatever it got even when reading failed, so the device's error state is
    // checked afterwards and a partial read is refused rather than imported.
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        MessageService::show(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()),
                             MessageIcon::Stop);
        return std::nullopt;
    }
    return bytes;
}

// Any format other than "json" and "csv" is read as a KeePassXC CSV export, so an unexpected
// --from value reaches ExchangeFile::read as that kind.
bool parseInput(const QString& format, const QByteArray& bytes, ExchangeDocument& document, QString& error)
{
    const ExchangeFormat exchangeFormat = format == QLatin1String("json")  ? ExchangeFormat::Json
                                          : format == QLatin1String("csv") ? ExchangeFormat::Csv
                                                                           : ExchangeFormat::KeePassXcCsv;
    return ExchangeFile::read(exchangeFormat, bytes, document, error);
}

} // namespace

const CliCommandDefinition& ImportCommand::definition() const
{
    // Built once on first use and returned by reference. The argument order here, OUT.qly then IN,
    // is the order run reads them back as arguments()[0] and arguments()[1].
    static const CliCommandDefinition definition{
        QStringLiteral("import"),
        {QStringLiteral("OUT.qly"), QStringLiteral("IN")},
        QStringLiteral("Make a new document from JSON, CSV or a KeePassXC CSV export."),
        QStringLiteral(
            "Builds a new document from IN (\"-\" for standard input) and saves it as OUT.qly, with the\n"
            "built-in pass phrase, or with a password when --password-key is given. With --strong it is\n"
            "saved in the strong format, which always asks for a password.\n"
            "json and csv read what export writes; a kind may also be given by name. A JSON unlock password\n"
            "is kept as the document's unlock password.\n"
            "keepassxc-csv reads the CSV that KeePassXC exports: each group becomes a Password\n"
            "folder named by its group path, Title the record, Username text1, Password text2,\n"
            "and the Notes with the URL on a line of its own (\"URL: ...\") text3.\n"
            "A folder or record whose name is already taken is reported and skipped; the rest is imported."),
        {{QStringLiteral("from"),
          {},
          QStringLiteral("FORMAT"),
          QStringLiteral("The format of IN (required)."),
          {QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("keepassxc-csv")}},
         {QStringLiteral("password-key"),
          {},
          {},
          QStringLiteral("Encipher with a password, asked for (twice on a terminal)."),
          {}},
         {QStringLiteral("strong"),
          {},
          {},
          QStringLiteral("Save in the strong format (Argon2id and XChaCha20-Poly1305) with a password, "
                         "asked for; older versions cannot open it."),
          {}},
         {QStringLiteral("force"), {}, {}, QStringLiteral("Replace OUT.qly if it exists."), {}}},
    };
    return definition;
}

int ImportCommand::run(const CliCommandLine& line, CliContext& context)
{
    // An empty value means --from was not given; it is checked before anything touches the file
    // system.
    const QString format = line.value(QStringLiteral("from"));
    if (format.isEmpty()) {
        printLine(context.err, QStringLiteral("quillory-cli import: the option --from is required"));
        return CliExit::Usage;
    }
    const QString target = line.arguments()[0];
    const QString source = line.arguments()[1];
    const bool strong = line.isSet(QStringLiteral("strong"));
    // A strong file is always keyed with a password.
    const bool withPassword = strong || line.isSet(QStringLiteral("password-key"));
    if (withPassword && source == QLatin1String("-") && !context.passwords.interactive()) {
        printLine(context.err,
                  QStringLiteral("quillory-cli import: standard input cannot give both IN and the password"));
        return CliExit::Usage;
    }
    // Checked before the input is read, parsed or a password asked for, so a refused overwrite
    // costs none of that work.
    if (QFileInfo::exists(target) && !line.isSet(QStringLiteral("force"))) {
        MessageService::show(QStringLiteral("\"%1\" already exists; use --force to replace it").arg(target),
                             MessageIcon::Stop);
        return CliExit::Failure;
    }

    const auto bytes = readInput(source);
    if (!bytes)
        return CliExit::Failure;
    ExchangeDocument imported;
    QString error;
    if (!parseInput(format, *bytes, imported, error)) {
        MessageService::show(QStringLiteral("Cannot import \"%1\": %2").arg(source, error),
                             MessageIcon::Stop);
        return CliExit::Failure;
    }

    // The strong format is set before the password step, which then always runs for it because
    // withPassword includes strong.
    CliDocument document(context);
    if (strong)
        document.setSaveFormat(DocumentSession::Format::Strong);
    // The counts feed only the closing summary; skipped counts the folders and records whose names
    // were already taken.
    const DocumentBuilder::Counts counts = DocumentBuilder::build(imported, document.model());
    if (withPassword) {
        std::optional<QByteArray> password = NewPassword::ask(context.passwords);
        if (!password)
            return CliExit::Failure;
        // An empty line is refused rather than saving a password-keyed file whose key is empty.
        if (password->isEmpty()) {
            MessageService::show(QStringLiteral("The password must not be empty"), MessageIcon::Stop);
            return CliExit::Failure;
        }
        document.setUnlockPassword(*password);
        // The local buffer is wiped as soon as it has been handed to the document, so the plain
        // password is not left in this frame.
        wipeSecret(*password);
    } else if (imported.unlockPassword) {
        document.setUnlockPassword(Texts::encode(*imported.unlockPassword));
    }
    // The summary is printed only after a successful save, so a failed save prints no count.
    if (!document.save(target, withPassword))
        return CliExit::Failure;

    QString summary = QStringLiteral("Imported %1 and %2 into %3")
                          .arg(counted(counts.folders, QStringLiteral("folder")),
                               counted(counts.records, QStringLiteral("record")), target);
    // The skipped part appears only when DocumentBuilder skipped something, for example "; 2
    // skipped" just before the final full stop.
    if (counts.skipped > 0)
        summary += QStringLiteral("; %1 skipped").arg(counts.skipped);
    printLine(context.out, summary + QLatin1Char('.'));
    return CliExit::Success;
}
