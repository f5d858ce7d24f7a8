// The periods the program's ticks really keep, side by side with a bare
// precise QTimer of the same period in the same run. A program of its own,
// without the benchmark library, so that it builds for Windows too and runs
// there (or under Wine) as it runs here.
// Usage: timer-periods [ticks per period, default 300]

#include "driving.h"
#include "ticktimes.h"

#include "Unit1.h"

#include "toolkit/memory.h"
#include "toolkit/spinedit.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

void print(const char *what, int period, const TickStats &stats)
{
    std::printf("%-12s %4d ms  mean %8.3f ms (%+6.1f %%)  median error %7.3f ms  p99 error %7.3f ms\n",
                what, period, stats.meanPeriod, stats.meanOffPercent, stats.medianError,
                stats.p99Error);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    vz::keepFreedMemoryForReuse(); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int ticks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    for (const int period : {1, 16, 50}) {
        {
            const auto form = makeMainWindow();
            form->show();
            // The largest stage, so every tick repaints the biggest frame.
            runAtLargestStage(*form);
            form->findChild<vz::TSpinEdit *>("SpinEdit1")->setText(QString::number(period));
            // Past the first, one-second tick and the restart at the new period.
            tickTimes(form->Timer1, &vz::TTimer::timer, 2);
            print("program", period, tickStats(tickTimes(form->Timer1, &vz::TTimer::timer, ticks), period));
            AuraLevel = 0;
        }
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(period);
        tickTimes(&timer, &QTimer::timeout, 1);
        print("bare QTimer", period, tickStats(tickTimes(&timer, &QTimer::timeout, ticks), period));
    }
    return 0;
}
