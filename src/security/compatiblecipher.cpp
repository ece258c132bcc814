#include "security/compatiblecipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/provider.h>

#include <QFile>

#include <algorithm>
#include <array>
#include <atomic>

namespace {

struct LibCtxFree
{
    void operator()(OSSL_LIB_CTX* ctx) const { OSSL_LIB_CTX_free(ctx); }
};
struct ProviderUnload
{
    void operator()(OSSL_PROVIDER* provider) const { OSSL_PROVIDER_unload(provider); }
};
struct MdFree
{
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct CipherFree
{
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using CipherCtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// The oldest queued OpenSSL error, as the 32-bit code callers see; never 0 for a failure, since
// some failures (an allocation, a missing algorithm) queue nothing.
std::uint32_t takeOpenSslError()
{
    const unsigned long queued = ERR_get_error();
    ERR_clear_error();
    const auto code = static_cast<std::uint32_t>(queued & 0xFFFFFFFFUL);
    return code != 0 ? code : static_cast<std::uint32_t>(ERR_PACK(ERR_LIB_EVP, 0, ERR_R_OPERATION_FAIL));
}

} // namespace

// RC2 is only offered by the legacy provider. It is loaded into a library context of our own, so
// the rest of the process keeps OpenSSL's default context untouched. Loaded once, on first use;
// the members are declared so that the algorithms go before their providers and the context.
class CryptoLibrary
{
public:
    // modules: where the providers are looked for; empty for OpenSSL's own choice.
    explicit CryptoLibrary(const QByteArray& modules = {})
    {
        ERR_clear_error();
        m_context.reset(OSSL_LIB_CTX_new());
        if (m_context && !modules.isEmpty())
            OSSL_PROVIDER_set_default_search_path(m_context.get(), modules.constData());
        if (m_context) {
            m_legacy.reset(OSSL_PROVIDER_load(m_context.get(), "legacy"));
            m_default.reset(OSSL_PROVIDER_load(m_context.get(), "default"));
        }
        if (m_legacy && m_default) {
            m_md5.reset(EVP_MD_fetch(m_context.get(), "MD5", nullptr));
            m_rc2Cbc.reset(EVP_CIPHER_fetch(m_context.get(), "RC2-CBC", nullptr));
        }
        if (!m_md5 || !m_rc2Cbc)
            m_loadError = takeOpenSslError();
    }

    bool ready() const { return m_loadError == 0; }
    std::uint32_t loadError() const { return m_loadError; }
    bool hasRc2() const { return m_rc2Cbc != nullptr; }
    const EVP_MD* md5() const { return m_md5.get(); }
    const EVP_CIPHER* rc2Cbc() const { return m_rc2Cbc.get(); }

    static const CryptoLibrary& instance()
    {
        if (const CryptoLibrary* chosen = s_override.load(std::memory_order_acquire))
            return *chosen;
        static const CryptoLibrary library;
        return library;
    }

    static void setOverride(const CryptoLibrary* library)
    {
        s_override.store(library, std::memory_order_release);
    }

private:
    static inline std::atomic<const CryptoLibrary*> s_override{nullptr};

    std::unique_ptr<OSSL_LIB_CTX, LibCtxFree> m_context;
    std::unique_ptr<OSSL_PROVIDER, ProviderUnload> m_legacy;
    std::unique_ptr<OSSL_PROVIDER, ProviderUnload> m_default;
    std::unique_ptr<EVP_MD, MdFree> m_md5;
    std::unique_ptr<EVP_CIPHER, CipherFree> m_rc2Cbc;
    std::uint32_t m_loadError = 0;
};

namespace {

// Wipes a fixed buffer when the scope ends, whichever way it ends.
class ScopedWipe
{
public:
    ScopedWipe(void* data, std::size_t size) : m_data(data), m_size(size) {}
    ~ScopedWipe() { OPENSSL_cleanse(m_data, m_size); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    void* m_data;
    std::size_t m_size;
};

// Wipes the bytes of an array we alone hold. Shared or raw data belongs to someone else as
// well: writing to it would change their copy, so it is left alone.
void wipeIfOwned(QByteArray& bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// Files from earlier Quillory versions are keyed as their cipher provider formed its default RC2
// key: the first 5 digest bytes and 11 zero bytes of salt, a 16-byte key with an effective length of 40 bits.
constexpr std::size_t DigestBytesUsed = 5;
constexpr std::size_t Rc2KeyLength = 16;
constexpr std::size_t Rc2EffectiveBits = 40;
constexpr int BlockSize = 8;

} // namespace

ScopedCipherModules::ScopedCipherModules(const QString& folder)
    : m_library(std::make_unique<CryptoLibrary>(QFile::encodeName(folder)))
{
    CryptoLibrary::setOverride(m_library.get());
}

ScopedCipherModules::~ScopedCipherModules()
{
    CryptoLibrary::setOverride(nullptr);
}

CompatibleCipher::CompatibleCipher() : CompatibleCipher(builtInPassPhrase()) {}

CompatibleCipher::CompatibleCipher(const QByteArray& keyText)
    : m_workBuffer(std::make_unique_for_overwrite<unsigned char[]>(WorkBufferSize)), m_keyText(keyText)
{}

// Every operation wipes the work buffer before it returns, so only the key text is left.
CompatibleCipher::~CompatibleCipher()
{
    wipeIfOwned(m_keyText);
}

QByteArray CompatibleCipher::builtInPassPhrase()
{
    return QByteArrayLiteral("Zr7Lm2PqW9xK/aT4vNc8Hj1BdE5uYs3G/oFi6QeR0wXpCn2Mk7UtVb9Sy4Ja1LhD");
}

bool CompatibleCipher::isAvailable()
{
    return CryptoLibrary::instance().hasRc2();
}

bool CompatibleCipher::encipher(QByteArray& stream)
{
    return transformInPlace(stream, true);
}

bool CompatibleCipher::decipher(QByteArray& stream)
{
    return transformInPlace(stream, false);
}

bool CompatibleCipher::decipher(QByteArrayView cipherText, const PieceSink& sink)
{
    return transform(cipherText, false, sink);
}

bool CompatibleCipher::fail(const char* step, std::uint32_t code)
{
    m_failedStep = QString::fromLatin1(step);
    m_lastError = code;
    return false;
}

bool CompatibleCipher::transformInPlace(QByteArray& stream, bool encipher)
{
    // Enciphering adds 1 to 8 bytes of padding; deciphering only ever removes bytes.
    const qsizetype total = stream.size();
    QByteArray output;
    output.reserve(encipher ? (total / BlockSize + 1) * BlockSize : total);
    const auto append = [&output](const char* data, qsizetype size) { output.append(data, size); };
    if (!transform(stream, encipher, append)) {
        wipeIfOwned(output);
        return false;
    }
    stream.swap(output);
    // After enciphering, output now holds the plaintext the caller gave us.
    if (encipher)
        wipeIfOwned(output);
    return true;
}

bool CompatibleCipher::transform(QByteArrayView input, bool encipher, const PieceSink& sink)
{
    m_lastError = 0;
    m_failedStep.clear();
    m_cipherUnavailable = false;
    ERR_clear_error();

    const CryptoLibrary& library = CryptoLibrary::instance();
    if (!library.ready()) {
        m_cipherUnavailable = !library.hasRc2();
        return fail("CryptAquireContext()", library.loadError());
    }

    MdCtxPtr hash(EVP_MD_CTX_new());
    if (!hash || EVP_DigestInit_ex2(hash.get(), library.md5(), nullptr) != 1)
        return fail("CryptCreateHash()", takeOpenSslError());
    if (EVP_DigestUpdate(hash.get(), m_keyText.constData(), static_cast<std::size_t>(m_keyText.size())) != 1)
        return fail("CryptHashData()", takeOpenSslError());

    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    std::array<unsigned char, Rc2KeyLength> key{};
    const ScopedWipe wipeDigest(digest.data(), digest.size());
    const ScopedWipe wipeKey(key.data(), key.size());
    unsigned int digestLength = 0;
    if (EVP_DigestFinal_ex(hash.get(), digest.data(), &digestLength) != 1 || digestLength < DigestBytesUsed)
        return fail("CryptDeriveKey()", takeOpenSslError());
    std::copy_n(digest.begin(), DigestBytesUsed, key.begin());

    // The key length and effective bits must be in place before the key, or OpenSSL schedules
    // the key with its default of 128 effective bits.
    std::size_t keyLength = Rc2KeyLength;
    std::size_t effectiveBits = Rc2EffectiveBits;
    const std::array<OSSL_PARAM, 3> keyParams{
        OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_KEYLEN, &keyLength),
        OSSL_PARAM_construct_size_t(OSSL_CIPHER_PARAM_RC2_KEYBITS, &effectiveBits),
        OSSL_PARAM_construct_end(),
    };
    const std::array<unsigned char, BlockSize> zeroIv{};
    const int direction = encipher ? 1 : 0;
    const EVP_CIPHER* const rc2Cbc = library.rc2Cbc();
    CipherCtxPtr cipher(EVP_CIPHER_CTX_new());
    const bool keyed =
        cipher &&
        EVP_CipherInit_ex2(cipher.get(), rc2Cbc, nullptr, nullptr, direction, keyParams.data()) == 1 &&
        EVP_CipherInit_ex2(cipher.get(), nullptr, key.data(), zeroIv.data(), direction, nullptr) == 1;
    if (!keyed)
        return fail("CryptDeriveKey()", takeOpenSslError());

    const char* const cipherStep = encipher ? "CryptEncrypt()" : "CryptDecrypt()";
    unsigned char* const work = m_workBuffer.get();
    const ScopedWipe wipeWork(work, WorkBufferSize);

    // One chained pass over the whole input, fed in chunks; only the final call pads. An input
    // whose length is a multiple of the chunk size ends with an empty final chunk.
    const auto* source = reinterpret_cast<const unsigned char*>(input.data());
    const qsizetype total = input.size();
    qsizetype offset = 0;
    bool finalChunk = false;
    while (!finalChunk) {
        const int chunk = static_cast<int>(std::min<qsizetype>(ChunkSize, total - offset));
        finalChunk = chunk < ChunkSize;
        int produced = 0;
        bool ok = chunk == 0 || EVP_CipherUpdate(cipher.get(), work, &produced, source + offset, chunk) == 1;
        if (ok && finalChunk) {
            int padding = 0;
            ok = EVP_CipherFinal_ex(cipher.get(), work + produced, &padding) == 1;
            produced += padding;
        }
        if (!ok)
            return fail(cipherStep, takeOpenSslError());
        if (produced > 0)
            sink(reinterpret_cast<const char*>(work), produced);
        offset += chunk;
    }
    return true;
}
