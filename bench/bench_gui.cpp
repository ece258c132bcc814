// Opening a document in the running program: from the file chosen to the tree on screen and the
// event queue idle, through the real main window on the offscreen platform. Measured against the
// core's full load of the same file (bench_core's BM_FullLoad).
#include "benchdocuments.h"

#include "mainwindow/document.h"
#include "mainwindow/mainwindow.h"
#include "tree/foldertree.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Runs everything the event queue holds, the idle-time update included, without waiting.
void settle()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < 100 && dispatcher->processEvents(QEventLoop::AllEvents); ++round) {
    }
}

void BM_GuiOpen(benchmark::State& state)
{
    BenchDocuments::silenceMessages();
    QTemporaryDir dir;
    // The program's settings go to the temporary folder too, never to the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const QString path = dir.filePath(QStringLiteral("bench.qly"));
    {
        QFile file(path);
        const QByteArray image = BenchDocuments::makeFile(int(state.range(0)));
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }

    MainWindow frame;
    frame.show();
    settle();
    Document& document = frame.document();
    QWidget* tree = frame.folderTree()->viewport();
    for (auto _ : state) {
        if (!document.openDocument(path))
            state.SkipWithError("open failed");
        // The tree drawn as it now stands, then whatever the open left queued.
        tree->repaint();
        settle();
        benchmark::DoNotOptimize(document.model().itemCount());

        // Dropping the document is not part of opening it.
        state.PauseTiming();
        document.startNew();
        settle();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GuiOpen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
