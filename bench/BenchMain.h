#pragma once
// main() for benchmarks that need Qt's event loop (timers, serial ports): a QApplication on the
// offscreen platform, then Google Benchmark.
#include <QApplication>
#include <benchmark/benchmark.h>

#define ZL4_BENCHMARK_MAIN_WITH_QT()                                                             \
    int main(int argc, char** argv)                                                             \
    {                                                                                            \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                \
        QApplication app(argc, argv);                                                            \
        benchmark::Initialize(&argc, argv);                                                      \
        benchmark::RunSpecifiedBenchmarks();                                                     \
        benchmark::Shutdown();                                                                   \
        return 0;                                                                                \
    }
