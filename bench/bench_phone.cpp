// The phone arrangement: a repaint of the whole picture and of one tick with
// the largest frame, scaled where the screen needs it, over the cropped
// photograph; and the time to arrange the window for a new screen, turned or
// resized within the same arrangement. Sizes are logical; with
// QT_SCALE_FACTOR=2 or 3 the pictures are drawn at that density.

#include "benchmain.h"
#include "driving.h"

#include "Unit1.h"
#include "phonelayout.h"

#include "toolkit/paintbox.h"
#include "toolkit/timer.h"

#include <QCoreApplication>

namespace {

const QSize kScreens[] = {{390, 844}, {844, 390}, {360, 640}};

QString sizeLabel(const QSize &size)
{
    return QStringLiteral("%1x%2 at ratio %3")
        .arg(size.width())
        .arg(size.height())
        .arg(qApp->devicePixelRatio());
}

struct PhoneForm
{
    TForm1 form;
    PhoneLayout *layout;

    PhoneForm(benchmark::State &state, const QSize &screen)
        : layout(new PhoneLayout(&form, nullptr, nullptr))
    {
        form.show();
        layout->fitScreen(QRect(QPoint(), screen));
        if (!showExposed(form))
            state.SkipWithError("the window was not exposed");
        runAtLargestStage(form);
        form.Timer1->blockSignals(true);
        state.SetLabel(sizeLabel(screen).toStdString());
    }
    ~PhoneForm() { AuraLevel = 0; }
};

// The whole picture, as after a turn or an uncover.
void BM_PhoneRepaint(benchmark::State &state)
{
    PhoneForm phone(state, kScreens[state.range(0)]);
    QWidget *cover = phone.form.findChild<QWidget *>("PhotoCover");
    PaintCount covers(cover);
    for (auto _ : state) {
        cover->update();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ++phone.form.FrameCounter;
    }
    if (covers.paints != int(state.iterations()))
        state.SkipWithError("the photograph was not painted at every repaint");
}

// One tick and the repaint it asks for.
void BM_PhoneTickRepaint(benchmark::State &state)
{
    PhoneForm phone(state, kScreens[state.range(0)]);
    PaintCount covers(phone.form.findChild<QWidget *>("PhotoCover"));
    for (auto _ : state) {
        phone.form.Timer1Timer(phone.form.Timer1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    if (covers.paints != int(state.iterations()))
        state.SkipWithError("a tick did not repaint the photograph beneath the frame");
}

// A turn: portrait to landscape and back, each arranged and painted.
void BM_PhoneTurn(benchmark::State &state)
{
    PhoneForm phone(state, kScreens[0]);
    bool upright = true;
    for (auto _ : state) {
        upright = !upright;
        phone.layout->fitScreen(QRect(QPoint(), upright ? kScreens[0] : kScreens[1]));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// A step of a resize storm: the same arrangement, a screen a little higher or
// lower, as a browser's toolbar comes and goes.
void BM_PhoneResizeStep(benchmark::State &state)
{
    PhoneForm phone(state, kScreens[0]);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 40;
        phone.layout->fitScreen(QRect(0, 0, 390, 804 + step));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

} // namespace

BENCHMARK(BM_PhoneRepaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneTickRepaint)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneTurn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhoneResizeStep)->Unit(benchmark::kMicrosecond);

VIZMORA_BENCHMARK_MAIN()
