#pragma once

#include "document/bodyformat.h"

#include <QByteArrayView>

#include <atomic>
#include <memory>

class CompatibleCipher;

// The plain text of a document body as it comes out of the cipher: one thread fills it while
// another reads what is already there, so that loading a large file costs little more than
// deciphering it. Wiped when it goes.
class PlainBody final : public BodySource
{
public:
    // Room for the plain text of this much cipher text, which is never shorter.
    explicit PlainBody(qsizetype cipherTextSize);
    ~PlainBody() override;

    PlainBody(const PlainBody&) = delete;
    PlainBody& operator=(const PlainBody&) = delete;

    // Deciphers into the body, letting the reader have the plain bytes in steps; true when the
    // whole body deciphered. Either way the reader is let go at the end. Called once.
    bool fill(CompatibleCipher& cipher, QByteArrayView cipherText);

    const char* data() const override { return m_plain.get(); }
    qsizetype waitFor(qsizetype size) override;

private:
    void publish(qsizetype written, bool done);

    // The progress word: how many plain bytes are final, with this bit once filling is over.
    static constexpr qint64 DoneBit = qint64(1) << 62;

    const qsizetype m_capacity;
    const qsizetype m_publishStep;
    const std::unique_ptr<char[]> m_plain;
    // On a cache line of its own: the reader polls it while the filler writes next to it.
    alignas(64) std::atomic<qint64> m_progress{0};
};
