/*
 * Maps file names and contents to an ExchangeFormat, then routes reading and writing to the
 * matching format class. On import, JSON is judged by the suffix alone. For CSV, the flavour is
 * judged from the header row alone.
 */
#include "exchange/exchangefile.h"

#include "document/texts.h"
#include "exchange/csvcodec.h"
#include "exchange/csvformat.h"
#include "exchange/jsonformat.h"
#include "exchange/keepassxmlformat.h"

#include <QFileInfo>

namespace ExchangeFile {

namespace {

bool hasSuffix(const QString& fileName, const char* suffix)
{
    // Compares the text after the last dot without regard to case, so "Data.JSON" counts as json.
    return QFileInfo(fileName).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

bool isKeePassXcHeader(const QByteArray& bytes)
{
    // The header row alone: enough to tell the two kinds of CSV apart.
    const qsizetype end = bytes.indexOf('\n');
    QList<CsvCodec::Row> rows;
    QString error;
    // If a quoted header name holds a line break, the cut leaves the quote open. parse then fails,
    // and the file is taken as the program's own CSV.
    if (!CsvCodec::parse(Texts::decode(end < 0 ? bytes : bytes.left(end)), rows, error) || rows.isEmpty())
        return false;
    QStringList header;
    for (const QString& column : rows.constFirst().fields)
        header.append(column.trimmed().toLower());
    return header.contains(QLatin1String("group")) && header.contains(QLatin1String("title")) &&
           !header.contains(QLatin1String("folder"));
}

} // namespace

ExchangeFormat importFormat(const QString& fileName, const QByteArray& bytes)
{
    if (hasSuffix(fileName, "json"))
        return ExchangeFormat::Json;
    return isKeePassXcHeader(bytes) ? ExchangeFormat::KeePassXcCsv : ExchangeFormat::Csv;
}

ExchangeFormat exportFormat(const QString& fileName)
{
    if (hasSuffix(fileName, "json"))
        return ExchangeFormat::Json;
    return hasSuffix(fileName, "xml") ? ExchangeFormat::KeePassXml : ExchangeFormat::Csv;
}

bool read(ExchangeFormat format, const QByteArray& bytes, ExchangeDocument& document, QString& error)
{
    switch (format) {
    case ExchangeFormat::Json:
        return JsonFormat::read(bytes, document, error);
    case ExchangeFormat::Csv:
        // CSV files from elsewhere may be in Windows-1252; decoding falls back to it as for texts.
        return CsvFormat::read(Texts::decode(bytes), document, error);
    case ExchangeFormat::KeePassXcCsv:
        return KeePassXcCsvFormat::read(Texts::decode(bytes), document, error);
    case ExchangeFormat::KeePassXml:
        // KeePass XML has no reader and falls through to the error below.
        break;
    }
    error = QStringLiteral("KeePass XML cannot be imported");
    return false;
}

QByteArray write(ExchangeFormat format, const HierarchyModel& model, SecretTexts secrets)
{
    switch (format) {
    case ExchangeFormat::Json:
        // An export written here never carries an unlock password.
        return JsonFormat::write(model, std::nullopt, secrets);
    case ExchangeFormat::KeePassXml:
        return KeePassXmlFormat::write(model, secrets);
    case ExchangeFormat::Csv:
    // KeePassXC's CSV is read only; asking to write it gives the program's own CSV.
    case ExchangeFormat::KeePassXcCsv:
        break;
    }
    return CsvFormat::write(model, secrets);
}

} // namespace ExchangeFile
