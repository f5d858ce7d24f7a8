#pragma once

// What the suites of the windows and the benchmarks share: the windows made
// as start-up makes them, a main window of its own, finding a control by its
// designer name, quieter repeated warnings and comparing what the windows
// show pixel by pixel.

#include "Unit1.h"
#include "programwindows.h"

#include "toolkit/application.h"
#include "toolkit/timer.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

// A test entry point that sets the program up as start-up does: the
// application object and the three windows, created in their order, before
// the test object runs.
#define VIZMORA_TEST_MAIN_WITH_WINDOWS(TestObject)                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        vz::TApplication application(argc, argv);                                                  \
        createWindows(application);                                                                \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// What a new main window's timer does: tick as in the program, or keep
// running with its ticks held back, for a caller that drives them itself.
enum class Ticks { Run, Held };

// A new main window as start-up makes it, with the simulation idle.
inline std::unique_ptr<TForm1> makeMainWindow(Ticks ticks = Ticks::Run)
{
    AuraLevel = 0;
    auto form = std::make_unique<TForm1>();
    if (ticks == Ticks::Held)
        form->Timer1->blockSignals(true);
    return form;
}

// Shows `window` and waits (up to 5 s) until the window system has exposed
// it: nothing is painted before. Returns whether it was.
inline bool showExposed(QWidget &window)
{
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

// A new main window, shown and exposed; null if it was not exposed.
inline std::unique_ptr<TForm1> showMainWindow(Ticks ticks = Ticks::Run)
{
    auto form = makeMainWindow(ticks);
    return showExposed(*form) ? std::move(form) : nullptr;
}

// The control of `window` with the designer name `name`. A name the window
// does not have is a fault of the test itself, so it ends the run.
template<typename T = QWidget>
T *control(const QWidget *window, const char *name)
{
    auto *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("%s has no control %s of the type asked for", qPrintable(window->objectName()), name);
    return widget;
}

// Warnings Qt repeats for every window opening and every new script in a
// text: the offscreen platform at each raise() and size hint, the font
// database for each writing system no installed font shapes. After a few
// thousand of them QtTest stops printing anything, results included. Install
// after QTest::qExec has set up its own handler; other messages still go to
// it.
inline void quietRepeatedQtWarnings()
{
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context,
                                     const QString &message) {
        if (type == QtWarningMsg
            && (message.contains(QLatin1String("does not support raise()"))
                || message.contains(QLatin1String("does not support propagateSizeHints()"))
                || message.contains(QLatin1String("OpenType support missing"))))
            return;
        next(type, context, message);
    });
}

// The picture in Format_RGB32, one image pixel per stored pixel.
inline QImage asRgb32(const QImage &image)
{
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    converted.setDevicePixelRatio(1);
    return converted;
}

// The largest difference of any colour channel between two pictures of the
// same size.
inline int largestDifference(const QImage &a, const QImage &b)
{
    Q_ASSERT(a.size() == b.size());
    const QImage x = asRgb32(a), y = asRgb32(b);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}
