// The timer's rules: it runs from construction at 1000 ms; setting the
// interval or the enabled flag to the value it has leaves the countdown's
// phase alone; a different interval restarts the countdown at once.

#include "toolkit/timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

class TestTimer : public QObject
{
    Q_OBJECT

private slots:
    void startsEnabledAtOneSecond()
    {
        vz::TTimer timer;
        QVERIFY(timer.enabled());
        QCOMPARE(timer.interval(), 1000u);
        QVERIFY(timer.isRunning());
        QVERIFY(timer.remainingTime() > 900 && timer.remainingTime() <= 1000);
    }

    void unchangedSettingsKeepThePhase_data()
    {
        QTest::addColumn<bool>("viaInterval"); // else via the enabled flag
        QTest::newRow("same interval") << true;
        QTest::newRow("same enabled flag") << false;
    }

    void unchangedSettingsKeepThePhase()
    {
        QFETCH(bool, viaInterval);
        vz::TTimer timer;
        timer.setInterval(400);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.elapsed() >= 150);
        if (viaInterval)
            timer.setInterval(400);
        else
            timer.setEnabled(true);
        // Restarting would have put the next tick 400 ms away again.
        QVERIFY2(timer.remainingTime() <= 400 - 150 + 10,
                 qPrintable(QString::number(timer.remainingTime())));
    }

    void newIntervalRestartsTheCountdown()
    {
        vz::TTimer timer;
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY(clock.elapsed() >= 150);
        timer.setInterval(300);
        QVERIFY(timer.remainingTime() > 250 && timer.remainingTime() <= 300);
        QCOMPARE(timer.interval(), 300u);
    }

    void runsOnlyWhenEnabledWithAnInterval()
    {
        vz::TTimer timer;
        timer.setInterval(0);
        QVERIFY(!timer.isRunning());
        timer.setInterval(20);
        QVERIFY(timer.isRunning());
        timer.setEnabled(false);
        QVERIFY(!timer.isRunning());
        timer.setInterval(30);
        QVERIFY(!timer.isRunning());
        timer.setEnabled(true);
        QVERIFY(timer.isRunning());

        QSignalSpy ticks(&timer, &vz::TTimer::timer);
        QTRY_VERIFY(ticks.count() >= 3);
        timer.setEnabled(false);
        const qsizetype seen = ticks.count();
        QTest::qWait(80);
        QCOMPARE(ticks.count(), seen);
    }
};

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
