/*
 * Moves data between the open document and the exchange library's formats. Import reads the chosen
 * file into an ExchangeDocument, builds it into the model with message boxes silenced, and shows
 * one summary. Export serializes the whole model, with secrets only if the user says so, and
 * writes it through SafeFile. Both first refuse while the lock query says the records are locked.
 */
#include "mainwindow/exchangecommands.h"

#include "document/safefile.h"
#include "exchange/documentbuilder.h"
#include "exchange/exchangefile.h"
#include "mainwindow/document.h"
#include "services/messageservice.h"
#include "services/promptservice.h"
#include "tree/recordlock.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Joins a count and a noun, adding "s" for any count but one: 1 gives "1 record", 0 gives "0
// records".
QString counted(qsizetype count, const QString& noun)
{
    return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

// The summary lists this many left-out items and counts the rest.
constexpr qsizetype ListedSkips = 20;

// With skipped at 25 and 25 skipped items, the first 20 are listed and a last line reads "... and
// 5 more"; with skipped at 0 only the first sentence is returned.
QString importSummary(const QString& fileName, const DocumentBuilder::Counts& counts)
{
    QString text = QStringLiteral("Imported %1 and %2 from \"%3\".")
                       .arg(counted(counts.folders, QStringLiteral("new folder")),
                            counted(counts.records, QStringLiteral("record")), fileName);
    if (counts.skipped == 0)
        return text;
    text += QStringLiteral("\n\n%1 skipped because the name is already taken or cannot be stored:")
                .arg(counted(counts.skipped, QStringLiteral("item")));
    for (const QString& line : counts.skippedItems.mid(0, ListedSkips))
        text += QLatin1Char('\n') + line;
    if (counts.skippedItems.size() > ListedSkips)
        text += QStringLiteral("\n... and %1 more").arg(counts.skippedItems.size() - ListedSkips);
    return text;
}

// Takes the model's own "already exists" boxes while importing: the summary says it all at once.
class QuietMessages : public MessageService::Handler
{
public:
    // Answers every request with its default at once, so no box waits on the user during the
    // build.
    MessageAnswer answer(const MessageRequest& request) override { return request.defaultAnswer; }
};

} // namespace

ExchangeCommands::ExchangeCommands(Document& document, std::function<bool()> isLocked)
    : m_document(document), m_isLocked(std::move(isLocked))
{}

bool ExchangeCommands::handleCommand(CommandId id)
{
    switch (id) {
    case CommandId::FileImport:
        importFile();
        return true;
    case CommandId::FileExport:
        exportFile();
        return true;
    default:
        return false;
    }
}

bool ExchangeCommands::refusedWhileLocked() const
{
    // Without a lock query nothing counts as locked; otherwise the locked state is told to the
    // user and the caller stops.
    if (!m_isLocked || !m_isLocked())
        return false;
    RecordLock::tellLocked();
    return true;
}

void ExchangeCommands::importFile()
{
    if (refusedWhileLocked())
        return;
    PromptService::FileRequest request;
    request.dialog = PromptService::FileDialog::Open;
    request.parent = m_document.mainWindow();
    request.filter = QString::fromLatin1(ImportFilter);
    const QString path = PromptService::askFileName(request);
    if (path.isEmpty())
        return;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MessageService::show(QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()),
                             MessageIcon::Stop);
        return;
    }
    const QByteArray bytes = file.readAll();
    ExchangeDocument imported;
    QString error;
    // Either a read error or a parse failure stops the import; the parser's message is preferred,
    // and the file's error string stands in when the parser gave none.
    if (file.error() != QFileDevice::NoError ||
        !ExchangeFile::read(ExchangeFile::importFormat(path, bytes), bytes, imported, error)) {
        MessageService::show(QStringLiteral("Cannot import \"%1\": %2")
                                 .arg(path, error.isEmpty() ? file.errorString() : error),
                             MessageIcon::Stop);
        return;
    }

    HierarchyModel& model = m_document.model();
    model.ensureRoot();
    DocumentBuilder::Counts counts;
    {
        // The quiet handler is in force only inside this block; once the scope ends, the summary
        // box below is shown normally.
        QuietMessages quiet;
        const ScopedMessageHandler scope(&quiet);
        counts = DocumentBuilder::build(imported, model, DocumentBuilder::TakenFolders::AddToSame);
    }
    // An import where everything was skipped leaves the document unmodified.
    if (counts.folders > 0 || counts.records > 0)
        m_document.setModified(true);
    MessageService::show(importSummary(QFileInfo(path).fileName(), counts), MessageIcon::Information);
}

void ExchangeCommands::exportFile()
{
    if (refusedWhileLocked())
        return;
    PromptService::FileRequest request;
    request.dialog = PromptService::FileDialog::SaveAs;
    request.parent = m_document.mainWindow();
    request.filter = QString::fromLatin1(ExportFilter);
    // The suggested name keeps the document's name up to its last suffix: a document named
    // "notes.backup.qdb" suggests "notes.backup.json".
    if (!m_document.path().isEmpty())
        request.path = QFileInfo(m_document.path()).completeBaseName() + QStringLiteral(".json");
    const QString path = PromptService::askFileName(request);
    if (path.isEmpty())
        return;
    // Secrets are left out unless the answer is Yes; the default answer is No.
    const SecretTexts secrets =
        MessageService::ask(QString::fromLatin1(SecretsQuestion), MessageButtons::YesNo, MessageAnswer::No) ==
                MessageAnswer::Yes
            ? SecretTexts::Include
            : SecretTexts::LeaveOut;

    const QByteArray data =
        ExchangeFile::write(ExchangeFile::exportFormat(path), m_document.model(), secrets);
    // The writer keeps an existing file's permissions: narrow them first, as the export may hold
    // every password.
    if (QFileInfo::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    // A failed write is reported with the writer's own error text; a successful one shows nothing.
    if (!SafeFile::write(path, data, error))
        MessageService::show(QStringLiteral("Cannot write \"%1\": %2").arg(path, error), MessageIcon::Stop);
}
