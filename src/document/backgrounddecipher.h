#pragma once

#include "document/bodyformat.h"

#include <QByteArrayView>

#include <memory>

class CFileCipher;

// Deciphers a document body on a worker thread while the reader takes the bytes that are
// already plain, so that loading costs little more than deciphering alone. The plain text is
// wiped when neither side needs it any more.
class CBackgroundDecipher final : public CBodySource
{
public:
    // The cipher text must stay as it is until finish() has returned or this object is gone.
    CBackgroundDecipher(QByteArrayView cipherText, std::unique_ptr<CFileCipher> cipher);
    ~CBackgroundDecipher() override;

    CBackgroundDecipher(const CBackgroundDecipher&) = delete;
    CBackgroundDecipher& operator=(const CBackgroundDecipher&) = delete;

    const char* data() const override;
    qsizetype waitFor(qsizetype size) override;

    // Waits until the cipher text is deciphered or refused; true when the whole body deciphered.
    // Only then is what was read from it the document.
    bool finish();

private:
    struct Progress;
    // Shared with the worker, which may still be on its way out when the reader is done.
    std::shared_ptr<Progress> m_progress;
};
