#pragma once

// The entry point shared by the benchmarks: a QApplication on the offscreen
// platform unless another is asked for, then Google Benchmark; memory is
// set up as the program sets it up.

#include "toolkit/memory.h"

#include "driving.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#define VIZMORA_BENCHMARK_MAIN()                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        vz::keepFreedMemoryForReuse(); /* as the program does */                                   \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication application(argc, argv);                                                      \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
