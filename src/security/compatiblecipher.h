#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CryptoLibrary;

// Enciphers or deciphers a whole document body in place with RC2 keyed from the MD5 digest of a
// key text, exactly as files from earlier Quillory versions expect. Made for one operation, then
// dropped.
class CompatibleCipher
{
public:
    // Keys with the pass phrase built into the program.
    CompatibleCipher();
    // Keys with the given text (the unlock password), taken byte for byte.
    explicit CompatibleCipher(const QByteArray& keyText);
    virtual ~CompatibleCipher();

    CompatibleCipher(const CompatibleCipher&) = delete;
    CompatibleCipher& operator=(const CompatibleCipher&) = delete;

    // On success the stream holds its transformed content. On failure it is unchanged and
    // failedStep()/lastError() say what went wrong.
    bool encipher(QByteArray& stream);
    bool decipher(QByteArray& stream);

    // Takes the plain bytes a piece at a time, in order, as soon as each is final.
    using PieceSink = std::function<void(const char* data, qsizetype size)>;
    // Deciphers without touching the cipher text, handing the plain text on as it comes; it is
    // never longer than the cipher text. On failure the sink may already hold pieces of it, which
    // the caller must throw away.
    bool decipher(QByteArrayView cipherText, const PieceSink& sink);

    std::uint32_t lastError() const { return m_lastError; }
    const QString& failedStep() const { return m_failedStep; }

    static QByteArray builtInPassPhrase();

    // Whether RC2 can be had at all: OpenSSL offers it only through its legacy provider, which an
    // installation may lack. Without it every file fails, whatever its key.
    static bool isAvailable();
    // The failure was that RC2 could not be had, not the key or the data.
    bool cipherUnavailable() const { return m_cipherUnavailable; }
    static constexpr const char* UnavailableMessage =
        "The RC2 cipher is not available: OpenSSL's legacy provider could not be loaded.";

    static constexpr int ChunkSize = 1000;
    static constexpr int WorkBufferSize = 1008;

private:
    bool transformInPlace(QByteArray& stream, bool encipher);
    bool transform(QByteArrayView input, bool encipher, const PieceSink& sink);
    bool fail(const char* step, std::uint32_t code);

    std::uint32_t m_lastError = 0;
    QString m_failedStep;
    bool m_cipherUnavailable = false;
    std::unique_ptr<unsigned char[]> m_workBuffer;
    QByteArray m_keyText;
};

// For tests: while it lives, the cipher loads OpenSSL's providers afresh from this folder instead
// of OpenSSL's own module folder, as OPENSSL_MODULES would make it do. An empty folder leaves the
// legacy provider, and so RC2, out. One at a time, made and dropped while no cipher is at work.
class ScopedCipherModules
{
public:
    explicit ScopedCipherModules(const QString& folder);
    ~ScopedCipherModules();
    ScopedCipherModules(const ScopedCipherModules&) = delete;
    ScopedCipherModules& operator=(const ScopedCipherModules&) = delete;

private:
    std::unique_ptr<CryptoLibrary> m_library;
};
