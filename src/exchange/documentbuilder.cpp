/*
 * Turns an ExchangeDocument into model folders and records, in document order. Builder wraps the
 * model and the Counts being filled. folderFor chooses or creates each target folder, and skip
 * reports each omission through MessageService and adds it to the counts. Names and texts are
 * encoded with Texts::encode on their way into the model.
 */
#include "exchange/documentbuilder.h"

#include "document/hierarchymodel.h"
#include "document/texts.h"
#include "services/messageservice.h"

#include <optional>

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

// Gives "1 record", "0 records" or "3 records".
QString countedRecords(qsizetype count)
{
    return QStringLiteral("%1 record%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

class Builder
{
public:
    Builder(HierarchyModel& model, DocumentBuilder::Counts& counts) : m_model(model), m_counts(counts) {}

    void skip(const QString& what, const QString& origin, int items, const QString& why = {})
    {
        const QString line = QStringLiteral("Skipped %1 (%2)%3").arg(what, origin, why);
        MessageService::show(line);
        m_counts.skippedItems.append(line);
        m_counts.skipped += items;
    }

    // The folder the records go into, or none when the folder is skipped.
    QModelIndex folderFor(const ExchangeFolder& folder, DocumentBuilder::TakenFolders takenFolders)
    {
        const QByteArray name = Texts::encode(folder.name);
        if (takenFolders == DocumentBuilder::TakenFolders::AddToSame) {
            const QModelIndex existing = m_model.findFolder(name, true, true, 0);
            // Only the low byte of the document's kind is compared, so kind 0x101 matches a model
            // folder of kind 1. With no match, the folder goes to addFolder, whose invalid index
            // means it was refused.
            if (existing.isValid() && m_model.folderKind(existing) == (folder.kind & 0xFF))
                return existing;
        }
        const QModelIndex added = m_model.addFolder(name, folder.kind);
        if (added.isValid())
            ++m_counts.folders;
        return added;
    }

private:
    HierarchyModel& m_model;
    DocumentBuilder::Counts& m_counts;
};

} // namespace

DocumentBuilder::Counts DocumentBuilder::build(const ExchangeDocument& document, HierarchyModel& model,
                                               TakenFolders takenFolders)
{
    const QString zeroReason = QStringLiteral(": a zero character cannot be stored");
    Counts counts;
    Builder builder(model, counts);
    // Rows in any order cost about what sorted ones do. A model that already shows folders gets
    // them one by one instead, so that its views keep open what they had open.
    std::optional<HierarchyModel::BulkInsert> bulk;
    // The optional lives until build returns, so the bulk insert spans everything added below.
    if (model.folderCount() == 0)
        bulk.emplace(model);
    for (const ExchangeFolder& folder : document.folders) {
        const QString folderWhat = QStringLiteral("folder \"%1\" with its %2")
                                       .arg(folder.name, countedRecords(folder.records.size()));
        const int folderItems = 1 + int(folder.records.size());
        // Checked before folderFor, so that nothing is added to the model for a folder that is
        // skipped.
        if (holdsZero(folder.name)) {
            builder.skip(folderWhat, folder.origin, folderItems, zeroReason);
            continue;
        }
        const QModelIndex target = builder.folderFor(folder, takenFolders);
        if (!target.isValid()) {
            builder.skip(folderWhat, folder.origin, folderItems);
            continue;
        }
        for (const ExchangeRecord& record : folder.records) {
            const QString recordWhat =
                QStringLiteral("record \"%1\" in folder \"%2\"").arg(record.name, folder.name);
            if (recordHoldsZero(record)) {
                builder.skip(recordWhat, record.origin, 1, zeroReason);
                continue;
            }
            const QModelIndex recordIndex = model.addRecord(target, Texts::encode(record.name));
            // A refused record is skipped alone; its folder and the folder's other records stay.
            if (!recordIndex.isValid()) {
                builder.skip(recordWhat, record.origin, 1);
                continue;
            }
            RecordData* data = model.recordData(recordIndex);
            // The texts are set, and the record counted, only after addRecord has succeeded.
            data->text1 = Texts::encode(record.text1);
            data->text2 = Texts::encode(record.text2);
            data->text3 = Texts::encode(record.text3);
            ++counts.records;
        }
    }
    return counts;
}
