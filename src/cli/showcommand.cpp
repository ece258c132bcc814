/*
 * Shows one record of an opened document. run resolves the folder and the record through
 * NameLookup, takes the list of fields from the folder's kind, and computes each field's value
 * with fieldValue, masking secret fields unless --show-password is given. It then formats the
 * result as text with asText or as JSON with asJson. fields and values are parallel lists: entry i
 * of one belongs to entry i of the other.
 */
#include "cli/showcommand.h"

#include "cli/clicontext.h"
#include "cli/clidocument.h"
#include "cli/namelookup.h"
#include "document/texts.h"
#include "exchange/recordkinds.h"
#include "services/messageservice.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fixed mask, so that the length of the secret does not show either.
const QString Mask = QStringLiteral("********");

// Only a non-empty secret is masked; an empty one shows as empty, so the mask never appears where
// nothing is stored.
QString fieldValue(const RecordData& record, const RecordKinds::Field& field, bool showSecret)
{
    const QByteArray& text = record.text(field.number);
    if (field.secret && !showSecret && !text.isEmpty())
        return Mask;
    return Texts::decode(text);
}

QString asText(const QString& folder, qint32 kind, const QString& record,
               const QList<RecordKinds::Field>& fields, const QStringList& values, TextOutput output)
{
    // On a terminal a document's text may break lines, and nothing else of its control characters
    // gets through.
    const auto shown = [output](const QString& text) {
        // Control characters are escaped only for a terminal; redirected output gets the decoded
        // text exactly.
        return output == TextOutput::Terminal ? escapeControls(text) : text;
    };
    QString text = QStringLiteral("Folder: %1 (%2)\nRecord: %3\n")
                       .arg(shown(folder), RecordKinds::name(kind), shown(record));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QString value = values[i];
        // CR LF is folded to LF first, so "a\r\nb" splits into "a" and "b" and prints as
        // "Caption:" followed by the lines "  a" and "  b".
        value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text += fields[i].caption + QLatin1Char(':');
        if (value.contains(QLatin1Char('\n'))) {
            // A text of several lines goes below its caption, indented.
            for (const QString& part : value.split(QLatin1Char('\n')))
                text += QLatin1String("\n  ") + shown(part);
        } else if (!value.isEmpty()) {
            // A one-line value follows its caption after a space; an empty value leaves "Caption:"
            // alone on its line.
            text += QLatin1Char(' ') + shown(value);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

// Values arrive already masked, so the JSON holds the mask as well unless --show-password was
// given. Field number 2 is named "text2".
QByteArray asJson(const QString& folder, qint32 kind, const QString& record,
                  const QList<RecordKinds::Field>& fields, const QStringList& values)
{
    QJsonArray shown;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Values go into the JSON without the terminal escaping that asText applies.
        shown.append(QJsonObject{{QLatin1String("field"), QStringLiteral("text%1").arg(fields[i].number)},
                                 {QLatin1String("caption"), fields[i].caption},
                                 {QLatin1String("value"), values[i]}});
    }
    const QJsonObject object{{QLatin1String("folder"), folder},
                             {QLatin1String("kind"), kind},
                             {QLatin1String("kindName"), RecordKinds::name(kind)},
                             {QLatin1String("record"), record},
                             {QLatin1String("fields"), shown}};
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

const CliCommandDefinition& ShowCommand::definition() const
{
    static const CliCommandDefinition definition{
        QStringLiteral("show"),
        {QStringLiteral("FILE"), QStringLiteral("FOLDER"), QStringLiteral("RECORD")},
        QStringLiteral("Show the texts of one record."),
        QStringLiteral(
            "Shows the texts of the record RECORD in the folder FOLDER of FILE, under the captions of\n"
            "the folder's kind. The password or registration key shows as asterisks unless asked for."),
        {{QStringLiteral("show-password"),
          {},
          {},
          QStringLiteral("Show the password or registration key."),
          {}},
         {QStringLiteral("json"), {}, {}, QStringLiteral("Print the record as JSON."), {}}},
    };
    return definition;
}

int ShowCommand::run(const CliCommandLine& line, CliContext& context)
{
    CliDocument document(context);
    if (!document.open(line.arguments()[0], context.passwords))
        return CliExit::Failure;
    const HierarchyModel& model = document.model();
    const QModelIndex folder = NameLookup::folder(model, line.arguments()[1]);
    if (!folder.isValid()) {
        MessageService::show(QStringLiteral("Specified folder does not exist"));
        return CliExit::Failure;
    }
    const QModelIndex record = NameLookup::record(model, folder, line.arguments()[2]);
    if (!record.isValid()) {
        MessageService::show(QStringLiteral("Specified record does not exist"));
        return CliExit::Failure;
    }

    const qint32 kind = model.folderKind(folder);
    const QList<RecordKinds::Field> fields = RecordKinds::fields(kind);
    // Dereferenced without a check; the record index was found valid just above.
    const RecordData& data = *model.recordData(record);
    QStringList values;
    for (const RecordKinds::Field& field : fields)
        values.append(fieldValue(data, field, line.isSet(QStringLiteral("show-password"))));
    // Labels are decoded for output here, while the lookups above matched them by bytes first.
    const QString folderName = Texts::decode(model.label(folder));
    const QString recordName = Texts::decode(model.label(record));
    context.out.write(line.isSet(QStringLiteral("json"))
                          ? asJson(folderName, kind, recordName, fields, values)
                          : asText(folderName, kind, recordName, fields, values, context.outText).toUtf8());
    return CliExit::Success;
}
