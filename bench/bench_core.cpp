// The core's costs: the cipher against OpenSSL alone, loading and saving against the cipher alone,
// and the data-field search. Each family runs on documents of 1k, 10k and 100k records. Loads of
// one large folder stored in each order are measured against the ascending one.
#include "benchdocuments.h"

#include "document/bodyformat.h"
#include "document/documentfile.h"
#include "document/hierarchymodel.h"
#include "security/compatiblecipher.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <malloc.h>
#include <map>

namespace {

// Builds each record count's file once and keeps it for the program's life, so generating the
// document never falls inside a timed loop. References stay valid as other counts are added, since
// std::map does not move its elements.
const QByteArray& fileOf(int records)
{
    static std::map<int, QByteArray> files;
    auto it = files.find(records);
    if (it == files.end())
        it = files.emplace(records, BenchDocuments::makeFile(records)).first;
    return it->second;
}

// Drops the first four bytes, which in a file laid out as makeOneFolderFile does hold the outer
// signature, leaving the cipher text both decipher benchmarks start from.
QByteArray cipherTextOf(int records)
{
    return fileOf(records).mid(4);
}

// RC2-CBC straight through OpenSSL, keyed as the file format requires: the reference the file
// cipher is measured against.
class RawRc2
{
public:
    // Fetches the cipher and digest once from a private library context, so each decipher call
    // pays only for the work itself; RC2 lives in the legacy provider, MD5 in the default one.
    RawRc2()
    {
        m_context = OSSL_LIB_CTX_new();
        OSSL_PROVIDER_load(m_context, "legacy");
        OSSL_PROVIDER_load(m_context, "default");
        m_cipher = EVP_CIPHER_fetch(m_context, "RC2-CBC", nullptr);
        m_md5 = EVP_MD_fetch(m_context, "MD5", nullptr);
    }
    ~RawRc2()
    {
        EVP_MD_free(m_md5);
        EVP_CIPHER_free(m_cipher);
        OSSL_LIB_CTX_free(m_context);
    }

    // Hashes keyText with MD5 and keeps the first 5 of its 16 bytes, a 40-bit key in a zero-filled
    // 16-byte buffer. The cipher is bound first, the key length and effective key bits are set
    // next, and the key comes last, because RC2 builds its key schedule from those settings when
    // the key arrives.
    QByteArray decipher(const QByteArray& in, const QByteArray& keyText) const
    {
        unsigned char digest[16];
        unsigned int digestLength = 0;
        EVP_Digest(keyText.constData(), std::size_t(keyText.size()), digest, &digestLength, m_md5, nullptr);
        unsigned char key[16] = {};
        std::copy(digest, digest + 5, key);
        const unsigned char iv[8] = {};

        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(ctx, m_cipher, nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_set_key_length(ctx, 16);
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_SET_RC2_KEY_BITS, 40, nullptr);
        EVP_DecryptInit_ex(ctx, nullptr, nullptr, key, iv);
        // One block of headroom: 1000 bytes of cipher text get a 1008-byte buffer, which truncate
        // then cuts to what update and final wrote once the padding is removed.
        QByteArray out(in.size() + 8, Qt::Uninitialized);
        int written = 0;
        int last = 0;
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                          reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()));
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + written, &last);
        EVP_CIPHER_CTX_free(ctx);
        out.truncate(written + last);
        return out;
    }

private:
    OSSL_LIB_CTX* m_context = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
    EVP_MD* m_md5 = nullptr;
};

// Dropping a document is not part of loading the next: free it and let the allocator settle its
// free lists, so that every load starts from a heap like a fresh program's.
void dropDocument(std::unique_ptr<HierarchyModel>& model)
{
    model.reset();
    malloc_trim(0);
}

void BM_DecipherEvp(benchmark::State& state)
{
    // Static, so the providers are loaded and the algorithms fetched once for all three record
    // counts, outside any timed loop.
    static const RawRc2 raw;
    const QByteArray cipherText = cipherTextOf(int(state.range(0)));
    // The built-in pass phrase, so this reference deciphers what BM_DecipherFileCipher does.
    const QByteArray key = CompatibleCipher::builtInPassPhrase();
    for (auto _ : state)
        benchmark::DoNotOptimize(raw.decipher(cipherText, key));
    state.SetBytesProcessed(state.iterations() * cipherText.size());
}

void BM_DecipherFileCipher(benchmark::State& state)
{
    const QByteArray cipherText = cipherTextOf(int(state.range(0)));
    for (auto _ : state) {
        // A new copy each run, since decipher works on the stream in place; a new CompatibleCipher
        // each run as well, so no state carries from one run to the next.
        QByteArray stream = cipherText;
        if (!CompatibleCipher().decipher(stream))
            state.SkipWithError("decipher failed");
        benchmark::DoNotOptimize(stream);
    }
    state.SetBytesProcessed(state.iterations() * cipherText.size());
}

void BM_FullLoad(benchmark::State& state)
{
    // Any message the load raises is answered with its default, so no run waits for a user.
    BenchDocuments::silenceMessages();
    const QByteArray& file = fileOf(int(state.range(0)));
    for (auto _ : state) {
        // The model is built inside the timed part, as a fresh load builds one; only its
        // destruction is left out.
        auto model = std::make_unique<HierarchyModel>();
        DocHeader header;
        QByteArray password;
        // Loads from the cached bytes rather than from disk, so reading the file stays out of the
        // time.
        if (!DocumentFile::load(file, QStringLiteral("bench.qly"), *model, header, password, {}).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model->itemCount());
        state.PauseTiming();
        dropDocument(model);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Loads of one folder of records stored in ascending, descending or random order: each order
// must cost about what the ascending one does.
void loadOneFolder(benchmark::State& state, BenchDocuments::RecordOrder order)
{
    BenchDocuments::silenceMessages();
    // Each order gets its own file, built once per benchmark and not cached, since only one
    // benchmark uses it.
    const QByteArray file = BenchDocuments::makeOneFolderFile(int(state.range(0)), order);
    for (auto _ : state) {
        auto model = std::make_unique<HierarchyModel>();
        DocHeader header;
        QByteArray password;
        if (!DocumentFile::load(file, QStringLiteral("bench.qly"), *model, header, password, {}).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model->itemCount());
        state.PauseTiming();
        dropDocument(model);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadAscending(benchmark::State& state)
{
    loadOneFolder(state, BenchDocuments::RecordOrder::Ascending);
}

void BM_LoadDescending(benchmark::State& state)
{
    loadOneFolder(state, BenchDocuments::RecordOrder::Descending);
}

void BM_LoadRandom(benchmark::State& state)
{
    loadOneFolder(state, BenchDocuments::RecordOrder::Random);
}

void BM_ParseBody(benchmark::State& state)
{
    BenchDocuments::silenceMessages();
    // The plain body, with no cipher, so set against BM_FullLoad this shows what reading costs
    // apart from deciphering.
    const QByteArray body = BenchDocuments::makeBody(int(state.range(0)));
    for (auto _ : state) {
        auto model = std::make_unique<HierarchyModel>();
        DocHeader header;
        QByteArray password;
        benchmark::DoNotOptimize(BodyFormat::read(body, *model, header, password));
        state.PauseTiming();
        dropDocument(model);
        state.ResumeTiming();
    }
}

void BM_EncipherAlone(benchmark::State& state)
{
    const QByteArray body = BenchDocuments::makeBody(int(state.range(0)));
    for (auto _ : state) {
        // Copied each run because encipher rewrites the stream in place.
        QByteArray stream = body;
        CompatibleCipher().encipher(stream);
        benchmark::DoNotOptimize(stream);
    }
}

void BM_FullSave(benchmark::State& state)
{
    // The model is built once; each run saves it with a new default header, so no run starts from
    // whatever an earlier save left in a header.
    const auto model = BenchDocuments::makeModel(int(state.range(0)));
    for (auto _ : state) {
        DocHeader header;
        benchmark::DoNotOptimize(DocumentFile::save(*model, header, {}, false));
    }
}

void BM_FindTextNoHit(benchmark::State& state)
{
    // The search text occurs in none of makeModel's folder names, labels or fields, so every call
    // runs without a match.
    const auto model = BenchDocuments::makeModel(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(model->findText("no such text", false, false, 0));
}

} // namespace

// Each Arg becomes state.range(0), the record count the document is built with.
BENCHMARK(BM_DecipherEvp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecipherFileCipher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscending)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDescending)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRandom)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseBody)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncipherAlone)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullSave)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextNoHit)->Arg(100000)->Unit(benchmark::kMillisecond);
