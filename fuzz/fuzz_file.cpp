// Feeds whole document files to the loader: arbitrary bodies, enciphered with the built-in pass
// phrase, some made long enough to be read on a pool thread while they are still being deciphered,
// some with their cipher text damaged. Whatever the loader makes of a file must be what the reader
// makes of the same body deciphered whole beforehand: the same outcome, header, password, document
// and reason for a refused item; the loader shows nothing, and a file that does not open reaches
// no part of the document.
//
// Input: one byte of flags, four bytes of a position (little-endian), then the body.
//   flag 1: append records until the cipher text passes the size read alongside deciphering
//   flag 2: flip the cipher text's byte at the position (modulo its size)
//   flag 4: cut the position (modulo 64) bytes off the cipher text's end
//   flag 8: the rest is a whole file as it is, opened with the password "secret": the strong format
//           is reached this way, since the fuzzer cannot forge its authentication on its own
#include "document/bodyformat.h"
#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "security/compatiblecipher.h"
#include "security/strongheader.h"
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

enum Flag : std::uint8_t { Long = 1, FlipByte = 2, CutEnd = 4, WholeFile = 8 };

// The reader accepts up to 1000 passes over 4 GiB, which would take the fuzzer minutes per input; a
// file asking for more than the seeds do is only parsed here, and its key never derived.
constexpr KeyDerivationCosts FuzzCostLimit{4, 8192};

bool costsTooHighToFuzz(QByteArrayView file)
{
    const StrongResult<StrongHeader> header = StrongHeader::parse(file);
    return header.ok() && (header.value().costs().timeCost > FuzzCostLimit.timeCost ||
                           header.value().costs().memoryKiB > FuzzCostLimit.memoryKiB);
}

void writeBack(DocumentSession& session, QByteArray& password, QByteArray& written)
{
    DocHeader header = session.header();
    written = BodyFormat::write(session.model(), header, password);
}

// A whole file opens completely or leaves nothing behind, shows nothing, and when it opens as a
// strong file, saving it and opening the saved image again gives back the same document.
int openWholeFile(const QByteArray& file)
{
    if (StrongHeader::hasSignature(file) && costsTooHighToFuzz(file))
        return 0;
    RecordedMessages messages;
    const ScopedMessageHandler scope(&messages);
    const auto typed = [](const QString&) { return std::optional<QByteArray>("secret"); };
    QByteArray password;
    DocumentSession session(password);
    const OpenResult result = session.open(file, QStringLiteral("fuzz.qly"), typed);
    if (!messages.texts.isEmpty())
        std::abort();
    if (!result.ok()) {
        if (session.model().folderCount() != 0 || !password.isEmpty() || session.header() != DocHeader())
            std::abort();
        return 0;
    }
    if (session.format() != DocumentSession::Format::Strong)
        return 0;
    if (result.signature != OuterSignature::Password || !session.strongCosts())
        std::abort();
    QByteArray opened;
    writeBack(session, password, opened);
    SaveError error = SaveError::None;
    const std::optional<QByteArray> saved = session.image(true, error);
    if (!saved)
        std::abort();
    QByteArray againPassword;
    DocumentSession again(againPassword);
    QByteArray reopened;
    if (!again.open(*saved, QStringLiteral("fuzz.qly"), typed).ok() || again.format() != session.format() ||
        again.strongCosts() != session.strongCosts())
        std::abort();
    writeBack(again, againPassword, reopened);
    if (reopened != opened || !messages.texts.isEmpty())
        std::abort();
    return 0;
}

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
    OpenError error = OpenError::None;
    QByteArray written; // the document, header and password written back, when it opened
    QString refusal;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t flags = data[0];
    const quint32 position = qFromLittleEndian<quint32>(data + 1);
    QByteArray body(reinterpret_cast<const char*>(data + 5), qsizetype(size - 5));
    if (flags & WholeFile)
        return openWholeFile(body);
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
        const OpenResult result = BodyFormat::read(plain, model, header, password);
        expected = {result.error, result.ok() ? BodyFormat::write(model, header, password) : QByteArray(),
                    messages.texts.value(0)};
    } else {
        expected.error = OpenError::DecipherFailed;
    }

    RecordedMessages messages;
    const ScopedMessageHandler scope(&messages);
    QByteArray password;
    DocumentSession session(password);
    const OpenResult result = session.open(file, QStringLiteral("fuzz.qly"), {});
    DocHeader header = session.header();
    const QByteArray loaded =
        result.ok() ? BodyFormat::write(session.model(), header, password) : QByteArray();
    if (!messages.texts.isEmpty() || result.error != expected.error || result.refusal != expected.refusal ||
        loaded != expected.written || result.signature != OuterSignature::PassPhrase)
        std::abort();
    if (!result.ok() && (session.model().folderCount() != 0 || !password.isEmpty() || header != DocHeader()))
        std::abort();
    return 0;
}
