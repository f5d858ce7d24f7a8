#pragma once

// Driving the program and its windows from a benchmark; the windows are
// made and shown as the tests make them.

#include "Unit1.h"
#include "formsfixture.h"

#include <QAbstractButton>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Starts the simulation and grows it to the largest stage, by the buttons.
inline void runAtLargestStage(TForm1 &form)
{
    form.findChild<QAbstractButton *>("BitBtn1")->click();
    for (int stage = 1; stage < 8; ++stage)
        form.findChild<QAbstractButton *>("SpeedButton1")->click();
}

// Counts the paint events of a control.
struct PaintCount : QObject
{
    int paints = 0;
    explicit PaintCount(QWidget *watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};
