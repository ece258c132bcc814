// Feeds arbitrary deciphered bodies to the reader. Whatever it accepts must write back to a body
// that reads again to the same document, and a body handed over no faster than the reader asks
// (as one still being deciphered may be) must read to the same outcome.
#include "document/bodyformat.h"
#include "document/hierarchymodel.h"
#include "services/messageservice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

class SilentMessages : public MessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override { return request.defaultAnswer; }
};

// Never has more than was asked for.
class TrickledBody final : public BodySource
{
public:
    explicit TrickledBody(const QByteArray& body) : m_body(body) {}
    const char* data() const override { return m_body.constData(); }
    qsizetype waitFor(qsizetype size) override { return std::min(size, m_body.size()); }

private:
    const QByteArray& m_body;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentMessages silent;
    MessageService::setHandler(&silent);

    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    HierarchyModel model;
    DocHeader header;
    QByteArray password;
    const OpenResult read = BodyFormat::read(body, model, header, password);
    const bool accepted = read.ok();

    TrickledBody trickled(body);
    HierarchyModel trickledModel;
    DocHeader trickledHeader;
    QByteArray trickledPassword;
    if (BodyFormat::read(trickled, trickledModel, trickledHeader, trickledPassword).error != read.error ||
        trickledHeader != header || trickledPassword != password ||
        BodyFormat::write(trickledModel, trickledHeader, trickledPassword) !=
            BodyFormat::write(model, header, password))
        std::abort();
    if (!accepted)
        return 0;

    const QByteArray written = BodyFormat::write(model, header, password);
    HierarchyModel again;
    DocHeader headerAgain;
    QByteArray passwordAgain;
    if (!BodyFormat::read(written, again, headerAgain, passwordAgain).ok())
        std::abort();
    if (BodyFormat::write(again, headerAgain, passwordAgain) != written)
        std::abort();
    return 0;
}
