#pragma once

// The entry point shared by the benchmarks: a QApplication on the offscreen
// platform unless another is asked for, then Google Benchmark; memory is
// set up as the program sets it up.

#include "toolkit/memory.h"

#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

// Shows `window` and waits (up to 5 s) until it is exposed: on a real display
// nothing is painted before. Returns whether it was.
inline bool showExposed(QWidget &window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.windowHandle()->isExposed();
}

// Starts the simulation and grows it to the largest stage, by the buttons.
inline void runAtLargestStage(TForm1 &form)
{
    form.findChild<QAbstractButton *>("BitBtn1")->click();
    for (int stage = 1; stage < 8; ++stage)
        form.findChild<QAbstractButton *>("SpeedButton1")->click();
}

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
