#include "document/plainbody.h"

#include "security/compatiblecipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each step wakes a waiting reader, which costs the filler a system call; after the last, the
// reader still has a step to read. A step of sqrt(size * 4 KiB) keeps both costs small: 23 KiB
// steps for a 130 KB body, 230 KiB steps for 13 MB.
qsizetype publishStepFor(qsizetype bodySize)
{
    constexpr double StepScale = 4096;
    return std::max<qsizetype>(qsizetype(std::sqrt(double(bodySize) * StepScale)), 4096);
}

} // namespace

PlainBody::PlainBody(qsizetype cipherTextSize)
    : m_capacity(cipherTextSize), m_publishStep(publishStepFor(cipherTextSize)),
      m_plain(std::make_unique_for_overwrite<char[]>(std::size_t(cipherTextSize)))
{}

PlainBody::~PlainBody()
{
    OPENSSL_cleanse(m_plain.get(), std::size_t(m_progress.load(std::memory_order_relaxed) & ~DoneBit));
}

bool PlainBody::fill(CompatibleCipher& cipher, QByteArrayView cipherText)
{
    qsizetype written = 0;
    qsizetype published = 0;
    bool overflowed = false; // cannot happen: deciphering never gives more than it takes
    const bool deciphered = cipher.decipher(cipherText, [&](const char* piece, qsizetype size) {
        if (overflowed || size > m_capacity - written) {
            overflowed = true;
            return;
        }
        std::memcpy(m_plain.get() + written, piece, std::size_t(size));
        written += size;
        if (written - published >= m_publishStep) {
            publish(written, false);
            published = written;
        }
    });
    publish(written, true);
    return deciphered && !overflowed;
}

void PlainBody::publish(qsizetype written, bool done)
{
    m_progress.store(qint64(written) | (done ? DoneBit : 0), std::memory_order_release);
    m_progress.notify_all();
}

qsizetype PlainBody::waitFor(qsizetype size)
{
    // The plain text is never longer than the cipher text: beyond that, only the end can come.
    const qint64 wanted = std::min(size, m_capacity);
    qint64 seen = m_progress.load(std::memory_order_acquire);
    while ((seen & ~DoneBit) < wanted && !(seen & DoneBit)) {
        m_progress.wait(seen, std::memory_order_acquire);
        seen = m_progress.load(std::memory_order_acquire);
    }
    return qsizetype(seen & ~DoneBit);
}
