// Feeds arbitrary deciphered bodies to the reader. Whatever it accepts must write back to a body
// that reads again to the same document.
#include "app/messageservice.h"
#include "document/bodyformat.h"
#include "document/hierarchymodel.h"

#include <cstdint>
#include <cstdlib>

namespace {

class SilentMessages : public CMessageService::Handler
{
public:
    MessageAnswer answer(const MessageRequest& request) override { return request.defaultAnswer; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentMessages silent;
    CMessageService::setHandler(&silent);

    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    CHierarchyModel model;
    DocHeader header;
    QByteArray password;
    if (!CBodyFormat::read(body, model, header, password))
        return 0;

    const QByteArray written = CBodyFormat::write(model, header, password);
    CHierarchyModel again;
    DocHeader headerAgain;
    QByteArray passwordAgain;
    if (!CBodyFormat::read(written, again, headerAgain, passwordAgain))
        std::abort();
    if (CBodyFormat::write(again, headerAgain, passwordAgain) != written)
        std::abort();
    return 0;
}
