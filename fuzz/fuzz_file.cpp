// Feeds whole document files to the loader: arbitrary bodies, enciphered with the built-in pass
// phrase, some made long enough to be read on a pool thread while they are still being deciphered,
// some with their cipher text damaged. Whatever the loader makes of a file must be what the reader
// makes of the same body deciphered whole beforehand: the same outcome, header, password, document
// and messages; and a file that does not decipher must reach neither the document nor the user
// beyond the decryption message.
//
// Input: one byte of flags, four bytes of a position (little-endian), then the body.
//   flag 1: append records until the cipher text passes the size read alongside deciphering
//   flag 2: flip the cipher text's byte at the position (modulo its size)
//   flag 4: cut the position (modulo 64) bytes off the cipher text's end
#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "security/compatiblecipher.h"
#include "services/messageservice.h"

#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class RecordedMessages : public MessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override
    {
        texts.append(request.text);
        return request.defaultAnswer;
    }
    QStringList texts;
};

enum Flag : std::uint8_t { Long = 1, FlipByte = 2, CutEnd = 4 };

// A folder of records over 256 KiB in all, the size from which a body is read while it is
// deciphered.
const QByteArray& longTail()
{
    static const QByteArray tail = [] {
        QByteArray items;
        const auto text = [&items](const QByteArray& value) {
            char length[4];
            qToLittleEndian(quint32(value.size()), length);
            items.append(length, 4).append(value);
        };
        items += char(BodyFormat::FolderTag);
        text("Long folder");
        items.append("\x01\x00\x00\x00", 4);
        for (int r = 0; items.size() < 257 * 1024; ++r) {
            items += char(BodyFormat::RecordTag);
            text("Record " + QByteArray::number(r).rightJustified(6, '0'));
            text("user" + QByteArray::number(r) + "@mail.example.com");
            text("pw-" + QByteArray::number(r * 7919));
            text("Notes for record " + QByteArray::number(r) + "\r\nhttps://www.example.org/");
        }
        return items;
    }();
    return tail;
}

struct Read
{
    bool ok = false;
    QByteArray written; // the document, header and password written back
    QStringList messages;
    int items = 0;
};

Read written(bool ok, HierarchyModel& model, DocHeader header, const QByteArray& password,
             const RecordedMessages& messages)
{
    return {ok, BodyFormat::write(model, header, password), messages.texts, model.itemCount()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t flags = data[0];
    const quint32 position = qFromLittleEndian<quint32>(data + 1);
    QByteArray body(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
    if (flags & Long)
        body += longTail();

    QByteArray cipherText = body;
    if (!CompatibleCipher().encipher(cipherText))
        std::abort();
    if (flags & FlipByte)
        cipherText[qsizetype(position % quint32(cipherText.size()))] ^= char(0x5A);
    if (flags & CutEnd)
        cipherText.chop(std::min<qsizetype>(position % 64, cipherText.size() - 1));
    QByteArray file(4, Qt::Uninitialized);
    qToLittleEndian(quint32(OuterSignature::PassPhrase), file.data());
    file += cipherText;

    // The reference: deciphered whole, then read. Undamaged, the plain text is the body itself.
    QByteArray plain = body;
    const bool damaged = flags & (FlipByte | CutEnd);
    const bool deciphers = !damaged || CompatibleCipher().decipher(plain = cipherText);
    Read expected;
    if (deciphers) {
        RecordedMessages messages;
        const ScopedMessageHandler scope(&messages);
        HierarchyModel model;
        DocHeader header;
        QByteArray password;
        const bool ok = BodyFormat::read(plain, model, header, password);
        expected = written(ok, model, header, password, messages);
    } else {
        expected.messages = QStringList{QStringLiteral("Unable to open file.\nFile decryption failed.")};
        expected.items = 1;
        DocHeader untouched;
        HierarchyModel empty;
        expected.written = BodyFormat::write(empty, untouched, {});
    }

    RecordedMessages messages;
    const ScopedMessageHandler scope(&messages);
    HierarchyModel model;
    DocHeader header;
    QByteArray password;
    const DocumentFile::LoadOutcome outcome =
        DocumentFile::load(file, QStringLiteral("fuzz.qly"), model, header, password, {});
    if (!deciphers && (header.toByteArray() != QByteArray(DocHeader::Size, '\0') || !password.isEmpty()))
        std::abort();
    const Read loaded = written(outcome.ok, model, header, password, messages);
    if (loaded.ok != expected.ok || loaded.messages != expected.messages || loaded.items != expected.items ||
        loaded.written != expected.written || !outcome.passPhraseSignature)
        std::abort();
    return 0;
}
