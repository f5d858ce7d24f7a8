// A thousand rounds of everything a session repeats (Start, grow, shrink,
// Stop, ticks and repaints, the about and help windows opened and closed)
// must leave the heap as large as it found it: the window holds one frame set
// however often it is replaced, and a hidden window is shown again, not made
// anew.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"
#include "formsfixture.h"

#include "toolkit/application.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <QElapsedTimer>

#if defined(__SANITIZE_ADDRESS__)
#define VIZMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIZMORA_ASAN 1
#endif
#endif

#ifdef VIZMORA_ASAN
// GCC ships the sanitizer runtime without this declaration's header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program has allocated and not yet freed.
qint64 liveBytes()
{
#ifdef VIZMORA_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}

} // namespace

class TestLeaks : public QObject
{
    Q_OBJECT

private:
    void click(const char *name)
    {
        QTest::mouseClick(control<QAbstractButton>(Form1, name), Qt::LeftButton);
    }
    void trigger(const char *name) { control<QAction>(Form1, name)->trigger(); }

    void tickAndRepaint()
    {
        Form1->Timer1Timer(Form1->Timer1);
        QCoreApplication::processEvents();
    }

    // One session: Start, grow, shrink and Stop, with ticks and repaints
    // between; every eighth one climbs to the largest stage, so that every
    // stage's frames pass through.
    void session(int index)
    {
        click(index % 2 ? "RadioButton2" : "RadioButton1");
        click("BitBtn1");
        tickAndRepaint();
        for (int grows = index % 8 == 7 ? 7 : 1; grows > 0; --grows) {
            click("SpeedButton1");
            Form1->Timer1Timer(Form1->Timer1);
        }
        tickAndRepaint();
        click("SpeedButton2");
        tickAndRepaint();
        click("BitBtn2");
        tickAndRepaint();
        trigger("MenuItem8");
    }

    void openAndClose(QWidget *window, const char *item)
    {
        trigger(item);
        QCoreApplication::processEvents();
        window->close();
        QCoreApplication::processEvents();
    }

    template<typename Step>
    static qint64 growthOver(int rounds, Step step)
    {
        // Qt fills its caches (fonts, glyphs, styles, backing stores) on
        // first use and settles over a few dozen rounds; those come first.
        for (int i = 0; i < 64; ++i)
            step(i);
        const qint64 before = liveBytes();
        for (int i = 0; i < rounds; ++i)
            step(i);
        return liveBytes() - before;
    }

private slots:
    void initTestCase()
    {
#ifndef VIZMORA_ASAN
        // Freed blocks that glibc keeps in its per-thread cache still count
        // as in use, so with the cache on the count drifts by kilobytes.
        if (!qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.tcache_count=0"))
            QSKIP("the heap is counted exactly only with glibc's per-thread cache off: run with "
                  "GLIBC_TUNABLES=glibc.malloc.tcache_count=0, as ctest does");
#endif
        quietRepeatedQtWarnings();
        Form1->Timer1->blockSignals(true);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void sessionsDoNotGrowTheHeap()
    {
        constexpr int rounds = 1000;
        const qint64 growth = growthOver(rounds, [this](int i) { session(i); });
        qInfo("%d sessions, heap growth %lld bytes", rounds, growth);
        // The sanitizer's count is exact: not a byte may stay behind. The C
        // library's, without its per-thread cache, moves by a block or two
        // as Qt's own lists grow and shrink; one block of 32 bytes kept by
        // every eighth session alone would be 4000.
#ifdef VIZMORA_ASAN
        constexpr qint64 allowed = 0;
#else
        constexpr qint64 allowed = 1024;
#endif
        QVERIFY2(growth <= allowed, qPrintable(QStringLiteral("the heap grew by %1 bytes").arg(growth)));
        QCOMPARE(AuraLevel, 0);
    }

    void informationWindowsAreShownAgainNotMadeAnew()
    {
        // Qt 6.4 itself keeps some bytes for every time a window is shown
        // and activated, for as long as the window exists (a connection made
        // at each activation, the offscreen platform's records); a bare
        // window shown as often is the measure of that. An opening of an
        // information window may keep at most a few bytes more than that: a
        // single object made at each opening would keep a hundred or more.
        constexpr int rounds = 1000;
        QMainWindow bare;
        bare.resize(400, 300);
        const qint64 qtGrowth = growthOver(rounds, [&bare](int) {
            bare.show();
            QCoreApplication::processEvents();
            bare.close();
            QCoreApplication::processEvents();
        });
        const qint64 growth = growthOver(rounds, [this](int) {
            openAndClose(Formabout, "MenuItem3");
            openAndClose(Formhelp, "MenuItem4");
        });
        qInfo("%d openings of each window, heap growth %lld bytes; a bare window's %lld", rounds,
              growth, qtGrowth);
        constexpr qint64 slackPerOpening = 40;
        QVERIFY2(growth <= 2 * (qtGrowth + slackPerOpening * rounds),
                 qPrintable(QStringLiteral("the heap grew by %1 bytes, against %2 for a bare window")
                                .arg(growth)
                                .arg(qtGrowth)));
        int windows = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows += qobject_cast<vz::TForm *>(window) != nullptr;
        QCOMPARE(windows, 3);
    }
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestLeaks)

#include "tst_leaks.moc"
