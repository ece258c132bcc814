#include "document/backgrounddecipher.h"

#include "security/filecipher.h"

#include <QThreadPool>

#include <openssl/crypto.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// About 2,000 records.
constexpr qsizetype SmallestBackgroundBody = 256 * 1024;

// Each step wakes the waiting reader, which costs the worker a system call; after the last, the
// reader still has a step to read. A step of sqrt(size * 4 KiB) keeps both costs small: 23 KiB
// steps for a 130 KB body, 230 KiB steps for 13 MB.
qsizetype publishStepFor(qsizetype bodySize)
{
    constexpr double StepScale = 4096;
    return std::max<qsizetype>(qsizetype(std::sqrt(double(bodySize) * StepScale)), 4096);
}

} // namespace

struct CBackgroundDecipher::Progress
{
    Progress(qsizetype capacity, std::unique_ptr<CFileCipher> fileCipher)
        : capacity(capacity), publishStep(publishStepFor(capacity)),
          plain(std::make_unique_for_overwrite<char[]>(std::size_t(capacity))), cipher(std::move(fileCipher))
    {}
    ~Progress() { OPENSSL_cleanse(plain.get(), std::size_t(ready())); }

    // The progress word: how many plain bytes are final, with this bit once the worker is done.
    static constexpr qint64 DoneBit = qint64(1) << 62;

    qsizetype ready() const { return qsizetype(word.load(std::memory_order_acquire) & ~DoneBit); }

    // The worker's whole job. Nothing of the caller's is touched after the end is published.
    void decipher(QByteArrayView cipherText, bool onPoolThread)
    {
        qsizetype written = 0;
        qsizetype published = 0;
        bool overflowed = false; // cannot happen: deciphering never gives more than it takes
        const bool deciphered = cipher->Decipher(cipherText, [&](const char* piece, qsizetype size) {
            if (overflowed || size > capacity - written) {
                overflowed = true;
                return;
            }
            std::memcpy(plain.get() + written, piece, std::size_t(size));
            written += size;
            if (written - published >= publishStep) {
                publish(written, false);
                published = written;
            }
        });
        succeeded = deciphered && !overflowed;
        // The pool keeps its threads: what OpenSSL keeps for this one goes back before the reader
        // may carry on to the end of the program.
        if (onPoolThread)
            OPENSSL_thread_stop();
        publish(written, true);
    }

    void publish(qsizetype written, bool done)
    {
        word.store(qint64(written) | (done ? DoneBit : 0), std::memory_order_release);
        word.notify_all();
    }

    // Blocks until `size` bytes are final or the worker is done; returns the word then.
    qint64 waitFor(qsizetype size)
    {
        qint64 seen = word.load(std::memory_order_acquire);
        while ((seen & ~DoneBit) < size && !(seen & DoneBit)) {
            word.wait(seen, std::memory_order_acquire);
            seen = word.load(std::memory_order_acquire);
        }
        return seen;
    }

    const qsizetype capacity;
    const qsizetype publishStep;
    const std::unique_ptr<char[]> plain;
    const std::unique_ptr<CFileCipher> cipher;
    bool succeeded = false; // written by the worker before it publishes that it is done
    // On a cache line of its own: the reader polls it while the worker writes next to it.
    alignas(64) std::atomic<qint64> word{0};
};

CBackgroundDecipher::CBackgroundDecipher(QByteArrayView cipherText, std::unique_ptr<CFileCipher> cipher)
    : m_progress(std::make_shared<Progress>(cipherText.size(), std::move(cipher)))
{
    // A small body is deciphered here, before any reading: handing it to another thread would
    // cost about what reading alongside saves. So is any body when no thread is to be had. The
    // worker keeps the shared state alive for as long as it runs, however early we let go.
    const bool started = cipherText.size() >= SmallestBackgroundBody &&
                         QThreadPool::globalInstance()->tryStart(
                             [progress = m_progress, cipherText] { progress->decipher(cipherText, true); });
    if (!started)
        m_progress->decipher(cipherText, false);
}

CBackgroundDecipher::~CBackgroundDecipher()
{
    finish();
}

const char* CBackgroundDecipher::data() const
{
    return m_progress->plain.get();
}

qsizetype CBackgroundDecipher::waitFor(qsizetype size)
{
    // The plain text is never longer than the cipher text: beyond that, only the end can come.
    return qsizetype(m_progress->waitFor(std::min(size, m_progress->capacity)) & ~Progress::DoneBit);
}

bool CBackgroundDecipher::finish()
{
    m_progress->waitFor(m_progress->capacity + 1);
    return m_progress->succeeded;
}
