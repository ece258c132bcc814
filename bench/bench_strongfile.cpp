// Whole documents through the session in the strong format against the compatible one, both keyed
// with a password: opening a file image into a model, and building the image of a model. Argon2 runs
// at a small fixed cost here, measured on its own so that it can be taken out of the ratio; the
// derivation at the costs new files get is measured apart.
#include "benchdocuments.h"

#include "document/documentsession.h"
#include "document/hierarchymodel.h"
#include "document/strongfile.h"
#include "security/argon2calibration.h"
#include "security/strongcipher.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

namespace {

using Format = DocumentSession::Format;

constexpr KeyDerivationCosts SmallCosts{2, 8192};
const QByteArray Password = "correct horse battery staple";

// A session with its own password, which the session only refers to.
struct BenchSession
{
    QByteArray unlockPassword = Password;
    DocumentSession session{unlockPassword};
};

const QByteArray& fileOf(Format format, int records)
{
    static std::map<std::pair<Format, int>, QByteArray> files;
    auto it = files.find({format, records});
    if (it == files.end()) {
        StrongFile::setCostsForNewFiles(SmallCosts);
        BenchSession built;
        built.session.model().adoptFolders(*BenchDocuments::makeModel(records));
        built.session.setSaveFormat(format);
        SaveError error = SaveError::None;
        it =
            files.emplace(std::pair{format, records}, built.session.image(true, error).value_or(QByteArray()))
                .first;
    }
    return it->second;
}

void open(benchmark::State& state, Format format)
{
    BenchDocuments::silenceMessages();
    const QByteArray& file = fileOf(format, int(state.range(0)));
    const auto typed = [](const QString&) { return std::optional<QByteArray>(Password); };
    for (auto _ : state) {
        auto opened = std::make_unique<BenchSession>();
        if (!opened->session.open(file, QStringLiteral("bench.qly"), typed).ok())
            state.SkipWithError("open failed");
        benchmark::DoNotOptimize(opened->session.model().recordCount());
        // Dropping a large document is not part of opening one.
        state.PauseTiming();
        opened.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void save(benchmark::State& state, Format format)
{
    StrongFile::setCostsForNewFiles(SmallCosts);
    BenchSession document;
    document.session.model().adoptFolders(*BenchDocuments::makeModel(int(state.range(0))));
    document.session.setSaveFormat(format);
    for (auto _ : state) {
        SaveError error = SaveError::None;
        const std::optional<QByteArray> image = document.session.image(true, error);
        if (!image)
            state.SkipWithError("save failed");
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SessionOpenCompatible(benchmark::State& state)
{
    open(state, Format::Compatible);
}

void BM_SessionOpenStrong(benchmark::State& state)
{
    open(state, Format::Strong);
}

void BM_SessionSaveCompatible(benchmark::State& state)
{
    save(state, Format::Compatible);
}

void BM_SessionSaveStrong(benchmark::State& state)
{
    save(state, Format::Strong);
}

void deriveKey(benchmark::State& state, KeyDerivationCosts costs)
{
    const StrongHeader header = StrongHeader::fresh(costs).value();
    for (auto _ : state) {
        if (!StrongCipher::deriveKey(Password, header).ok())
            state.SkipWithError("derivation failed");
    }
    state.counters["timeCost"] = costs.timeCost;
    state.counters["memoryKiB"] = costs.memoryKiB;
}

// The part of each strong open and save above that is the key derivation.
void BM_SessionDeriveSmallCost(benchmark::State& state)
{
    deriveKey(state, SmallCosts);
}

// New files' memory at a fixed time cost of 3, so that machines can be compared; the calibrated
// derivation is measured beside the cipher.
void BM_SessionDeriveDefaultMemory(benchmark::State& state)
{
    deriveKey(state, {3, Argon2Calibration::DefaultMemoryKiB});
}

} // namespace

BENCHMARK(BM_SessionOpenCompatible)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionOpenStrong)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionSaveCompatible)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionSaveStrong)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionDeriveSmallCost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionDeriveDefaultMemory)->Iterations(3)->Unit(benchmark::kMillisecond);
