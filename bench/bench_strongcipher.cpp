// The strong cipher against the compatible one, on the bodies of documents of 1k, 10k and 100k
// records. Argon2 runs at a small fixed cost here, so that the cipher's own cost shows; the
// calibrated derivation is measured on its own.
#include "benchdocuments.h"

#include "security/argon2calibration.h"
#include "security/compatiblecipher.h"
#include "security/strongcipher.h"

#include <benchmark/benchmark.h>

#include <map>
#include <utility>

namespace {

// A time cost of 2 over 8192 KiB of memory, small enough that the cipher and not the derivation
// dominates at 100k records.
constexpr KeyDerivationCosts SmallCosts{2, 8192};
const QByteArray Password = "correct horse battery staple";

// Plain bodies cached per record count, so both ciphers here start from identical bytes and
// building them is never timed.
const QByteArray& bodyOf(int records)
{
    static std::map<int, QByteArray> bodies;
    auto it = bodies.find(records);
    if (it == bodies.end())
        it = bodies.emplace(records, BenchDocuments::makeBody(records)).first;
    return it->second;
}

// Every small-cost derivation in this file uses these costs, so BM_DeriveKeySmallCost measures the
// same derivation that the password runs include.
StrongHeader smallHeader()
{
    return StrongHeader::fresh(SmallCosts).value();
}

void BM_CompatibleEncipher(benchmark::State& state)
{
    const QByteArray& body = bodyOf(int(state.range(0)));
    for (auto _ : state) {
        QByteArray stream = body;
        // Keyed with the password, not the built-in pass phrase, to match what the strong cipher
        // is given.
        if (!CompatibleCipher(Password).encipher(stream))
            state.SkipWithError("encipher failed");
        benchmark::DoNotOptimize(stream);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_CompatibleDecipher(benchmark::State& state)
{
    QByteArray cipherText = bodyOf(int(state.range(0)));
    // Enciphered once outside the loop; each run deciphers a new copy in place.
    CompatibleCipher(Password).encipher(cipherText);
    for (auto _ : state) {
        QByteArray stream = cipherText;
        if (!CompatibleCipher(Password).decipher(stream))
            state.SkipWithError("decipher failed");
        benchmark::DoNotOptimize(stream);
    }
    // Counted over the cipher text, so this rate is not over the same size as the encipher one.
    state.SetBytesProcessed(state.iterations() * cipherText.size());
}

// With the password: a key derived at the small cost on every run, as every save derives one.
void BM_StrongEncipher(benchmark::State& state)
{
    const QByteArray& body = bodyOf(int(state.range(0)));
    // One header for all runs; each run still derives a key, since encipher is given only the
    // password.
    const StrongHeader header = smallHeader();
    for (auto _ : state) {
        StrongResult<QByteArray> file = StrongCipher::encipher(body, Password, header);
        if (!file.ok())
            state.SkipWithError("encipher failed");
        benchmark::DoNotOptimize(file.value());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_StrongDecipher(benchmark::State& state)
{
    // Decipher gets no header, so the costs come back out of the file; each run again derives the
    // key from the password.
    const QByteArray file =
        StrongCipher::encipher(bodyOf(int(state.range(0))), Password, smallHeader()).value();
    for (auto _ : state) {
        StrongResult<SecretBuffer> body = StrongCipher::decipher(file, Password);
        if (!body.ok())
            state.SkipWithError("decipher failed");
        benchmark::DoNotOptimize(body.value().data());
    }
    // Counted over the whole file image rather than the body, so the header and whatever else the
    // format adds are included.
    state.SetBytesProcessed(state.iterations() * file.size());
}

// With a key already derived: the cipher alone.
void BM_StrongEncipherWithKey(benchmark::State& state)
{
    const QByteArray& body = bodyOf(int(state.range(0)));
    const StrongHeader header = smallHeader();
    // Derived once before the loop, so the difference from BM_StrongEncipher is the per-run
    // derivation.
    const SecretBuffer key = std::move(StrongCipher::deriveKey(Password, header).value());
    for (auto _ : state) {
        StrongResult<QByteArray> file = StrongCipher::encipher(body, key, header);
        if (!file.ok())
            state.SkipWithError("encipher failed");
        benchmark::DoNotOptimize(file.value());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_StrongDecipherWithKey(benchmark::State& state)
{
    const StrongHeader header = smallHeader();
    const SecretBuffer key = std::move(StrongCipher::deriveKey(Password, header).value());
    // The file is made with the same key and header it is later deciphered with.
    const QByteArray file = StrongCipher::encipher(bodyOf(int(state.range(0))), key, header).value();
    for (auto _ : state) {
        StrongResult<SecretBuffer> body = StrongCipher::decipher(file, key);
        if (!body.ok())
            state.SkipWithError("decipher failed");
        benchmark::DoNotOptimize(body.value().data());
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}

void BM_DeriveKeySmallCost(benchmark::State& state)
{
    const StrongHeader header = smallHeader();
    // No record count, since the derivation does not depend on the document's size.
    for (auto _ : state)
        benchmark::DoNotOptimize(StrongCipher::deriveKey(Password, header).ok());
}

// What a new file costs to open on this machine: 64 MiB at the calibrated time cost, meant to
// take about a second.
void BM_DeriveKeyCalibrated(benchmark::State& state)
{
    // Costs chosen for this machine, so the result differs between machines; the counter below
    // records the time cost chosen.
    const KeyDerivationCosts costs = Argon2Calibration::defaultCosts();
    const StrongHeader header = StrongHeader::fresh(costs).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(StrongCipher::deriveKey(Password, header).ok());
    state.counters["timeCost"] = costs.timeCost;
}

} // namespace

BENCHMARK(BM_CompatibleEncipher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompatibleDecipher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongEncipher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongDecipher)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongEncipherWithKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrongDecipherWithKey)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeriveKeySmallCost)->Unit(benchmark::kMillisecond);
// One iteration, since each calibrated derivation is meant to take about a second.
BENCHMARK(BM_DeriveKeyCalibrated)->Iterations(1)->Unit(benchmark::kMillisecond);
