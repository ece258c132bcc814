/*
 * Builds the benchmark documents from one fixed recipe, so every run sees the same content.
 * makeModel fills a model in memory; makeBody writes it as a plain body and makeFile saves it as a
 * whole file, so all three forms of a record count hold the same records. makeOneFolderFile lays
 * out its bytes by hand to put one folder's records in a chosen order, then enciphers them with
 * the built-in cipher behind a four-byte signature. silenceMessages answers every message with its
 * default.
 */
#include "benchdocuments.h"

#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "security/compatiblecipher.h"
#include "services/messageservice.h"

#include <QtEndian>

#include <algorithm>
#include <numeric>
#include <random>

namespace BenchDocuments {

namespace {

class SilentMessages : public MessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override { return request.defaultAnswer; }
};

} // namespace

std::unique_ptr<HierarchyModel> makeModel(int records)
{
    auto model = std::make_unique<HierarchyModel>();
    // Kinds cycle 1, 2, 3 over the folders, so folder 4 has kind 2; records go round-robin, record
    // 250 landing in folder 50.
    QModelIndex folders[FolderCount];
    for (int f = 0; f < FolderCount; ++f)
        folders[f] = model->addFolder("Folder " + QByteArray::number(f), 1 + f % 3);
    for (int r = 0; r < records; ++r) {
        const QModelIndex record =
            model->addRecord(folders[r % FolderCount], "Record " + QByteArray::number(r));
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
    return BodyFormat::write(*makeModel(records), header, {});
}

QByteArray makeFile(int records)
{
    DocHeader header;
    return DocumentFile::save(*makeModel(records), header, {}, false).value_or(QByteArray());
}

QByteArray makeOneFolderFile(int records, RecordOrder order)
{
    QList<int> numbers(records);
    std::iota(numbers.begin(), numbers.end(), 0);
    // Ascending keeps 0 to records-1; Random uses a fixed seed, so each run with the same standard
    // library lists the records alike.
    if (order == RecordOrder::Descending)
        std::reverse(numbers.begin(), numbers.end());
    else if (order == RecordOrder::Random)
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(20240));

    // Laid out by hand: the writer would put the records in the model's order.
    const auto u32 = [](QByteArray& out, quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    };
    // Length-prefixed, little-endian: "Folder" becomes 06 00 00 00 followed by its six bytes.
    const auto text = [&](QByteArray& out, const QByteArray& value) {
        u32(out, quint32(value.size()));
        out += value;
    };
    DocHeader header;
    header.prepareForSave(quint32(2 + records), 0);
    // The body opens with the header's DocHeader::Size bytes, then one folder item: tag, name and
    // kind.
    QByteArray body(header.data(), DocHeader::Size);
    body += char(BodyFormat::FolderTag);
    text(body, "Folder");
    u32(body, KindPassword);
    for (const int r : numbers) {
        // Zero-padded, so that the order of the labels is the order of the numbers.
        const QByteArray number = QByteArray::number(r).rightJustified(7, '0');
        // Each record is its tag, its label and the three text fields makeModel sets; record 42 is
        // labelled Record 0000042.
        body += char(BodyFormat::RecordTag);
        text(body, "Record " + number);
        text(body, "user" + number + "@mail.example.com");
        text(body, "pw-" + QByteArray::number(r * 7919) + "-secret");
        text(body, "Notes for record " + number + "\r\nURL: https://www.example.org/");
    }
    // A failed encipher gives an empty result, as makeFile does when saving fails.
    if (!CompatibleCipher().encipher(body))
        return {};
    QByteArray file(4, Qt::Uninitialized);
    qToLittleEndian(quint32(OuterSignature::PassPhrase), file.data());
    return file + body;
}

void silenceMessages()
{
    // Static, so the handler outlives every benchmark that installs it.
    static SilentMessages silent;
    MessageService::setHandler(&silent);
}

} // namespace BenchDocuments
