/*
 * Both macros expand to a main() that installs the reason texts first, hands the command line to
 * Google Benchmark, runs the selected benchmarks, shuts the library down and returns 0.
 */
#pragma once
// main() for benchmarks: the platform modules' reasons from the string table, as in the program,
// then Google Benchmark; for those that need Qt's event loop (timers, serial ports) a QApplication
// on the offscreen platform before it.
#include "core/modMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

// Initialize takes argc by address so that it can strip the benchmark flags it recognises; the
// exit status is 0 whatever the benchmarks report.
#define ZL4_BENCHMARK_MAIN()                                                                     \
    int main(int argc, char** argv)                                                             \
    {                                                                                            \
        modMain::InstallReasonTexts();                                                           \
        benchmark::Initialize(&argc, argv);                                                      \
        benchmark::RunSpecifiedBenchmarks();                                                     \
        benchmark::Shutdown();                                                                   \
        return 0;                                                                                \
    }

// The platform variable must be set before QApplication is constructed, because Qt chooses its
// platform plugin then. The application object stays on the stack for the whole run, so every
// benchmark can use its event loop.
#define ZL4_BENCHMARK_MAIN_WITH_QT()                                                             \
    int main(int argc, char** argv)                                                             \
    {                                                                                            \
        modMain::InstallReasonTexts();                                                           \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                \
        QApplication app(argc, argv);                                                            \
        benchmark::Initialize(&argc, argv);                                                      \
        benchmark::RunSpecifiedBenchmarks();                                                     \
        benchmark::Shutdown();                                                                   \
        return 0;                                                                                \
    }
