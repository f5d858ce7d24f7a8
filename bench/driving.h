#pragma once

// Driving the program and its windows from a benchmark.

#include "Unit1.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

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
