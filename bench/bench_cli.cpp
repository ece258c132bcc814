// The command-line tool's listing and JSON export, in-process, on the same documents as the core's
// full load: from the file on disk to the last byte of output.
#include "benchdocuments.h"

#include "cli/cliapplication.h"
#include "cli/clicontext.h"
#include "cli/passwordinput.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

// Takes whatever is written and keeps only its count, as a terminal or a pipe would cost nothing.
class DiscardDevice : public QIODevice
{
public:
    DiscardDevice() { open(QIODevice::WriteOnly); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        m_written += length;
        return length;
    }

private:
    qint64 m_written = 0;
};

// The benchmark documents are enciphered with the pass phrase: nothing asks for a password.
class NoPasswords : public PasswordSource
{
public:
    std::optional<QByteArray> read(const QString&) override { return std::nullopt; }
    bool interactive() const override { return false; }
};

QString pathOf(int records)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(records);
    if (it == paths.end()) {
        const QString path = dir.filePath(QStringLiteral("bench-%1.qly").arg(records));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(BenchDocuments::makeFile(records)) < 0)
            return {};
        it = paths.emplace(records, path).first;
    }
    return it->second;
}

void runCommand(benchmark::State& state, const QStringList& args)
{
    const QString path = pathOf(int(state.range(0)));
    NoPasswords passwords;
    CliApplication application;
    qint64 bytes = 0;
    for (auto _ : state) {
        DiscardDevice out;
        DiscardDevice err;
        CliContext context{out, err, passwords};
        if (application.run(QStringList(args) << path, context) != 0 || err.written() != 0)
            state.SkipWithError("the command failed");
        bytes = out.written();
    }
    state.counters["output_bytes"] = double(bytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CliList(benchmark::State& state)
{
    runCommand(state, {QStringLiteral("ls")});
}

void BM_CliExportJson(benchmark::State& state)
{
    runCommand(state, {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
}

} // namespace

BENCHMARK(BM_CliList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliExportJson)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
