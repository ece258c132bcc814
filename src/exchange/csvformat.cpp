/*
 * Converts between the model and CSV. The program's own layout is written and read, and
 * KeePassXC's export is read only. Both readers take the same path. parseRows splits the text and
 * requires a header row, and Columns finds fields by header name. checkWidth holds each data row
 * to the header's width. FolderCollector gathers the records so that all rows naming one folder
 * end up in one ExchangeFolder, whatever their order.
 */
#include "exchange/csvformat.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "exchange/csvcodec.h"
#include "exchange/recordkinds.h"

#include <QHash>

namespace {

// Column positions by header name, compared without regard to case.
class Columns
{
public:
    // Header names are trimmed and lower-cased once here, and callers pass lower-case names, so a
    // header " Folder " matches "folder"; if a name repeats, the later column wins.
    explicit Columns(const QStringList& header)
    {
        for (qsizetype i = 0; i < header.size(); ++i)
            m_positions.insert(header[i].trimmed().toLower(), i);
    }
    bool has(const char* name) const { return m_positions.contains(QLatin1String(name)); }
    // A column the header lacks, or a row too short for it, gives an empty string.
    QString field(const QStringList& row, const char* name) const
    {
        const qsizetype at = m_positions.value(QLatin1String(name), -1);
        return at >= 0 && at < row.size() ? row[at] : QString();
    }

private:
    QHash<QString, qsizetype> m_positions;
};

// Collects rows into folders, keeping the order in which folders first appear.
class FolderCollector
{
public:
    explicit FolderCollector(ExchangeDocument& document) : m_document(document) {}

    // The first row naming a folder fixes its kind and origin; later rows with the same name,
    // matched with case, only add records. The returned reference points into the document's list,
    // which a later append may move, so callers use it at once.
    ExchangeFolder& folder(const QString& name, qint32 kind, const QString& origin)
    {
        auto it = m_index.constFind(name);
        if (it != m_index.constEnd())
            return m_document.folders[*it];
        // The index recorded before the append is the new folder's position after it.
        m_index.insert(name, m_document.folders.size());
        m_document.folders.append(ExchangeFolder{name, kind, {}, origin});
        return m_document.folders.last();
    }

private:
    ExchangeDocument& m_document;
    QHash<QString, qsizetype> m_index;
};

bool parseRows(const QString& csv, QList<CsvCodec::Row>& rows, QString& error)
{
    QString text = csv;
    // A leading byte order mark would otherwise stick to the first header name and hide that
    // column from Columns.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!CsvCodec::parse(text, rows, error))
        return false;
    // Empty text, or text made only of blank lines, parses to no rows at all.
    if (rows.isEmpty()) {
        error = QStringLiteral("no header row");
        return false;
    }
    return true;
}

bool checkWidth(const CsvCodec::Row& row, qsizetype width, QString& error)
{
    if (row.fields.size() == width)
        return true;
    error = QStringLiteral("line %1: %2 fields where the header has %3")
                .arg(row.line)
                .arg(row.fields.size())
                .arg(width);
    return false;
}

// Foreign texts break lines with LF alone; the documents use CR LF.
QString withCrLf(const QString& text)
{
    // The order matters: CR LF and a lone CR first become LF, so the last step does not turn an
    // existing CR LF into CR CR LF. For example, a CR LF b CR c LF d ends as a, b, c and d joined
    // by CR LF.
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    result.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return result;
}

} // namespace

QByteArray CsvFormat::write(const HierarchyModel& model, SecretTexts secrets)
{
    const bool withSecrets = secrets == SecretTexts::Include;
    QString out;
    CsvCodec::appendRow(out, {QStringLiteral("folder"), QStringLiteral("kind"), QStringLiteral("record"),
                              QStringLiteral("text1"), QStringLiteral("text2"), QStringLiteral("text3")});
    const QModelIndex root = model.root();
    for (int f = 0, folderCount = model.rowCount(root); f < folderCount; ++f) {
        const QModelIndex folder = model.index(f, 0, root);
        const QString name = Texts::decode(model.label(folder));
        const qint32 folderKind = model.folderKind(folder);
        const QString kind = QString::number(folderKind);
        const int recordCount = model.rowCount(folder);
        // A folder with no records still gets one row, with the record and texts empty, so that
        // read() can restore it as an empty folder.
        if (recordCount == 0)
            CsvCodec::appendRow(out, {name, kind, {}, {}, {}, {}});
        for (int r = 0; r < recordCount; ++r) {
            const QModelIndex record = model.index(r, 0, folder);
            const RecordData* data = model.recordData(record);
            CsvCodec::appendRow(
                out, {name, kind, Texts::decode(model.label(record)),
                      Texts::decode(RecordKinds::exportedText(folderKind, *data, 1, withSecrets)),
                      Texts::decode(RecordKinds::exportedText(folderKind, *data, 2, withSecrets)),
                      Texts::decode(RecordKinds::exportedText(folderKind, *data, 3, withSecrets))});
        }
    }
    // Encoded as UTF-8 with no byte order mark.
    return out.toUtf8();
}

bool CsvFormat::read(const QString& csv, ExchangeDocument& document, QString& error)
{
    QList<CsvCodec::Row> rows;
    if (!parseRows(csv, rows, error))
        return false;
    const Columns columns(rows.first().fields);
    if (!columns.has("folder") || !columns.has("record")) {
        error = QStringLiteral("line 1: the header needs the columns folder and record");
        return false;
    }
    const qsizetype width = rows.first().fields.size();
    FolderCollector folders(document);
    // Row 0 is the header. Each origin uses row.line rather than the list position, because the
    // parser dropped blank lines.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const CsvCodec::Row& row = rows[i];
        if (!checkWidth(row, width, error))
            return false;
        const QString origin = QStringLiteral("line %1").arg(row.line);
        qint32 kind = 1;
        // Without a kind column, every folder gets kind 1.
        if (columns.has("kind")) {
            const auto parsed = RecordKinds::parse(columns.field(row.fields, "kind"));
            if (!parsed) {
                error =
                    origin + QStringLiteral(": the kind \"%1\" is not a number nor Password, Registration or "
                                            "Miscellaneous")
                                 .arg(columns.field(row.fields, "kind"));
                return false;
            }
            kind = *parsed;
        }
        ExchangeFolder& folder = folders.folder(columns.field(row.fields, "folder"), kind, origin);
        folder.records.append(
            ExchangeRecord{columns.field(row.fields, "record"), columns.field(row.fields, "text1"),
                           columns.field(row.fields, "text2"), columns.field(row.fields, "text3"), origin});
    }
    // The one row of a folder without records holds no record.
    for (ExchangeFolder& folder : document.folders) {
        // Only a folder with exactly one record can be such a placeholder; that row was appended
        // as a record like any other above.
        if (folder.records.size() != 1)
            continue;
        const ExchangeRecord& only = folder.records.first();
        if (only.name.isEmpty() && only.text1.isEmpty() && only.text2.isEmpty() && only.text3.isEmpty())
            folder.records.clear();
    }
    return true;
}

bool KeePassXcCsvFormat::read(const QString& csv, ExchangeDocument& document, QString& error)
{
    QList<CsvCodec::Row> rows;
    if (!parseRows(csv, rows, error))
        return false;
    const Columns columns(rows.first().fields);
    if (!columns.has("group") || !columns.has("title")) {
        error =
            QStringLiteral("line 1: not a KeePassXC export: the header needs the columns Group and Title");
        return false;
    }
    const qsizetype width = rows.first().fields.size();
    FolderCollector folders(document);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const CsvCodec::Row& row = rows[i];
        if (!checkWidth(row, width, error))
            return false;
        const QString origin = QStringLiteral("line %1").arg(row.line);
        // Notes "a LF b" with the URL "x" give "a CR LF b CR LF URL: x"; with empty notes the text
        // is just "URL: x".
        QString notes = withCrLf(columns.field(row.fields, "notes"));
        const QString url = columns.field(row.fields, "url");
        if (!url.isEmpty()) {
            if (!notes.isEmpty())
                notes += QLatin1String("\r\n");
            notes += QLatin1String("URL: ") + url;
        }
        folders.folder(columns.field(row.fields, "group"), KindPassword, origin)
            .records.append(ExchangeRecord{columns.field(row.fields, "title"),
                                           columns.field(row.fields, "username"),
                                           columns.field(row.fields, "password"), notes, origin});
    }
    return true;
}
