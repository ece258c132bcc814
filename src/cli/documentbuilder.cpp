/*
 * Copies an imported document into the model folder by folder, counting what went in and what was
 * left out. Each name is checked for a zero character before it is added through the model. An
 * invalid index from an add counts as a rejection. Every rejection is reported through the message
 * service with the item's origin.
 */
#include "cli/documentbuilder.h"

#include "cli/clicontext.h"
#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/messageservice.h"

namespace {

bool holdsZero(const QString& text)
{
    return text.contains(QChar(0));
}

bool recordHoldsZero(const ExchangeRecord& record)
{
    return holdsZero(record.name) || holdsZero(record.text1) || holdsZero(record.text2) ||
           holdsZero(record.text3);
}

void reportSkipped(const QString& what, const QString& origin, const QString& why = {})
{
    // `why` is either empty or begins with its own ": ", so it follows the closing parenthesis
    // directly.
    MessageService::show(QStringLiteral("Skipped %1 (%2)%3").arg(what, origin, why));
}

} // namespace

DocumentBuilder::Counts DocumentBuilder::build(const ExchangeDocument& document, HierarchyModel& model)
{
    const QString zeroReason = QStringLiteral(": a zero character cannot be stored");
    Counts counts;
    // Rows in any order cost about what sorted ones do.
    const HierarchyModel::BulkInsert bulk(model);
    for (const ExchangeFolder& folder : document.folders) {
        const QString folderWhat =
            QStringLiteral("folder \"%1\" with its %2")
                .arg(folder.name, counted(folder.records.size(), QStringLiteral("record")));
        if (holdsZero(folder.name)) {
            reportSkipped(folderWhat, folder.origin, zeroReason);
            // A skipped folder counts once for itself and once for each of its records, so a
            // folder of 3 records adds 4.
            counts.skipped += 1 + int(folder.records.size());
            continue;
        }
        const QModelIndex added = model.addFolder(Texts::encode(folder.name), folder.kind);
        // An invalid index means the model refused the folder, so its records have nowhere to go
        // and are counted as skipped with it.
        if (!added.isValid()) {
            reportSkipped(folderWhat, folder.origin);
            counts.skipped += 1 + int(folder.records.size());
            continue;
        }
        ++counts.folders;
        for (const ExchangeRecord& record : folder.records) {
            const QString recordWhat =
                QStringLiteral("record \"%1\" in folder \"%2\"").arg(record.name, folder.name);
            if (recordHoldsZero(record)) {
                reportSkipped(recordWhat, record.origin, zeroReason);
                ++counts.skipped;
                continue;
            }
            // A record goes under the folder's new index. Its three texts are written only after
            // the add succeeds, encoded the same way as the names.
            const QModelIndex recordIndex = model.addRecord(added, Texts::encode(record.name));
            if (!recordIndex.isValid()) {
                reportSkipped(recordWhat, record.origin);
                ++counts.skipped;
                continue;
            }
            RecordData* data = model.recordData(recordIndex);
            data->text1 = Texts::encode(record.text1);
            data->text2 = Texts::encode(record.text2);
            data->text3 = Texts::encode(record.text3);
            ++counts.records;
        }
    }
    return counts;
}
