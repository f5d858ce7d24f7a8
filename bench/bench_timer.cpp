// How exactly the program's ticks keep their period, side by side with a
// bare precise QTimer of the same period in the same run. Errors are the
// differences between each tick-to-tick time and the period.

#include "benchmain.h"
#include "ticktimes.h"

#include "Unit1.h"

#include "toolkit/spinedit.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace {

constexpr int kTicks = 300;

void report(benchmark::State &state, const std::vector<double> &times, double period)
{
    const TickStats stats = tickStats(times, period);
    state.counters["mean_period_ms"] = stats.meanPeriod;
    state.counters["mean_off_pct"] = stats.meanOffPercent;
    state.counters["median_err_ms"] = stats.medianError;
    state.counters["p99_err_ms"] = stats.p99Error;
}

void BM_ProgramTicks(benchmark::State &state)
{
    const int period = int(state.range(0));
    const auto form = makeMainWindow();
    form->show();
    // The largest stage, so every tick repaints the biggest frame.
    runAtLargestStage(*form);
    form->findChild<vz::TSpinEdit *>("SpinEdit1")->setText(QString::number(period));
    // Past the first, one-second tick and the restart at the new period.
    tickTimes(form->Timer1, &vz::TTimer::timer, 2);
    for (auto _ : state)
        report(state, tickTimes(form->Timer1, &vz::TTimer::timer, kTicks), period);
    AuraLevel = 0;
}

void BM_BareQTimer(benchmark::State &state)
{
    const int period = int(state.range(0));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.start(period);
    tickTimes(&timer, &QTimer::timeout, 1);
    for (auto _ : state)
        report(state, tickTimes(&timer, &QTimer::timeout, kTicks), period);
}

// A plain opaque window showing a picture, for the tick below.
class PictureWindow : public QWidget
{
public:
    PictureWindow()
        : m_picture(800, 600, QImage::Format_RGB32)
    {
        m_picture.fill(0xff808080u);
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(m_picture.size());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).drawImage(event->rect(), m_picture, event->rect());
    }

private:
    QImage m_picture;
};

// A bare precise QTimer that asks, at every tick, for the repaint of an area
// as large as the largest frame: what Qt's own painting and the display add
// to the ticks, with none of the program's work.
void BM_BareQTimerRepaint(benchmark::State &state)
{
    const int period = int(state.range(0));
    PictureWindow window;
    showExposed(window);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window,
                     [&window] { window.update(QRect(400, 125, 219, 285)); });
    timer.start(period);
    tickTimes(&timer, &QTimer::timeout, 1);
    for (auto _ : state)
        report(state, tickTimes(&timer, &QTimer::timeout, kTicks), period);
}

} // namespace

BENCHMARK(BM_ProgramTicks)->Arg(1)->Arg(5)->Arg(16)->Arg(50)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQTimer)->Arg(1)->Arg(5)->Arg(16)->Arg(50)->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQTimerRepaint)->Arg(1)->Arg(5)->Arg(16)->Arg(50)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

VIZMORA_BENCHMARK_MAIN()
