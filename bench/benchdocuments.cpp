#include "benchdocuments.h"

#include "app/messageservice.h"
#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"

namespace BenchDocuments {

namespace {

class SilentMessages : public CMessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override { return request.defaultAnswer; }
};

} // namespace

std::unique_ptr<CHierarchyModel> makeModel(int records)
{
    auto model = std::make_unique<CHierarchyModel>();
    QModelIndex folders[FolderCount];
    for (int f = 0; f < FolderCount; ++f)
        folders[f] = model->AddFolder("Folder " + QByteArray::number(f), 1 + f % 3);
    for (int r = 0; r < records; ++r) {
        const QModelIndex record =
            model->AddRecord(folders[r % FolderCount], "Record " + QByteArray::number(r));
        // About 100 bytes of text in all.
        model->setRecordText(record, 1, "user" + QByteArray::number(r) + "@mail.example.com");
        model->setRecordText(record, 2, "pw-" + QByteArray::number(r * 7919) + "-secret");
        model->setRecordText(
            record, 3, "Notes for record " + QByteArray::number(r) + "\r\nURL: https://www.example.org/");
    }
    model->setModified(false);
    return model;
}

QByteArray makeBody(int records)
{
    DocHeader header;
    return CBodyFormat::write(*makeModel(records), header, {});
}

QByteArray makeFile(int records)
{
    DocHeader header;
    return CDocumentFile::save(*makeModel(records), header, {}, false).value_or(QByteArray());
}

void silenceMessages()
{
    static SilentMessages silent;
    CMessageService::setHandler(&silent);
}

} // namespace BenchDocuments
