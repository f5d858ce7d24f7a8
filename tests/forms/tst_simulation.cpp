// The simulation as a person sees it: the four commands move it through its
// stages and states, and every tick shows the next colour of the current
// stage over the photograph, read back from what the window really shows.

#include "Unit1.h"
#include "formsfixture.h"

#include "toolkit/label.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>

#include <climits>

// Drives a live main window with simulated clicks and hand-made ticks, then checks its controls,
// frames and screen grabs. init builds a new window before each test function or data row, and
// cleanup destroys it afterwards. The drawing checks depend on an order: grab the bare photograph
// before the first start, click the commands, tick, then grab again and compare with the
// photograph plus the form's current frame. A check that fails inside a helper returns from that
// helper only, so the calling test goes on.
class TestSimulation : public QObject
{
    Q_OBJECT

private:
    // Owns the window. Controls and frame images that the tests fetch are borrowed from it and
    // must not be used after the reset in cleanup.
    std::unique_ptr<TForm1> form;

    // A disabled control ignores the click without any error here. Rows such as "start right +"
    // rely on this to show that the side can't change during a run.
    void click(const char *name)
    {
        QTest::mouseClick(control<QAbstractButton>(form.get(), name), Qt::LeftButton);
    }

    // Plays the words in order without ticking between them: "right start +" clicks RadioButton2,
    // BitBtn1 and SpeedButton1. An unknown word fails the test and drops the words after it, but
    // the earlier clicks have already taken effect.
    void run(const QString &commands)
    {
        // Skipping empty parts makes "" mean no clicks. Without it the "initial" row would yield
        // one empty word and fail as an unknown command.
        for (const QString &command : commands.split(' ', Qt::SkipEmptyParts)) {
            if (command == "start") click("BitBtn1");
            else if (command == "stop") click("BitBtn2");
            else if (command == "+") click("SpeedButton1");
            else if (command == "-") click("SpeedButton2");
            else if (command == "left") click("RadioButton1");
            else if (command == "right") click("RadioButton2");
            else QFAIL(qPrintable("unknown command " + command));
        }
    }

    // What the window shows in the paint box's area right now.
    QImage shown()
    {
        // The grab copies what is already on the screen, so pending layout and paint events must
        // be handled first. The second pass picks up work that the first one brought about.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto *box = control(form.get(), "PaintBox1");
        // grabWindow takes coordinates relative to the window, while the box may sit inside other
        // widgets, so its corner is mapped up to the form.
        const QPoint at = box->mapTo(form.get(), QPoint());
        return asRgb32(form->screen()
                           ->grabWindow(form->winId(), at.x(), at.y(), box->width(), box->height())
                           .toImage());
    }

    // Calls the handler directly, so exactly one tick happens and FrameCounter rises by one before
    // the next frame is shown.
    void tick() { form->Timer1Timer(form->Timer1); }

    // Resizes the window so that the paint box gets `size`; the bars and the
    // menu take 190 pixels of the height.
    void resizePaintBox(const QSize &size)
    {
        form->resize(size.width(), size.height() + 190);
        // The layout may follow the resize only once events run, so the size is polled until it
        // matches or the wait times out.
        QTRY_COMPARE(control(form.get(), "PaintBox1")->size(), size);
    }

    // The photograph with `frame` drawn over it where the window draws it;
    // the photograph alone for an absent or emptied frame.
    QImage expectedWith(const QImage &photo, const vz::PngImage *frame)
    {
        if (!frame || frame->isEmpty())
            return asRgb32(photo);
        // Painting happens on a converted copy, so the caller's photograph stays unchanged and can
        // be reused for the next comparison.
        QImage expected = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&expected);
        // The photograph was grabbed at the paint box's size, so its size gives the same origin as
        // the box would. Parts of the frame beyond the edge are clipped by the painter.
        painter.drawImage(frameOrigin(photo.size()), frame->pixels());
        painter.end();
        return asRgb32(expected);
    }

private slots:
    void init()
    {
        // Ticks are driven by the tests themselves.
        form = showMainWindow(Ticks::Held);
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    // While running, level n stands for 5 * n minutes; level 1 uses the blindspot frames and level
    // n above it uses aura(n-1). For example "right start + + +" reaches level 4, so 20 minutes
    // and aura3-r. Level 0 means not running.
    void states_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("frames"); // stem and side of the frame set, "absent" or "emptied"
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("running"); // the enabled state of every control follows

        // Three colours are told apart: lime before the first start, red during a run and the
        // darker green after a stop. A stopped window therefore doesn't return to its initial
        // look.
        const QColor lime(0, 255, 0), red(255, 0, 0), green(0, 128, 0);
        const QString idle = "Vizmora Time=0 minutes.";
        QTest::newRow("initial") << "" << 0 << "absent" << idle << lime << false;
        QTest::newRow("side chosen, not started") << "right" << 0 << "absent" << idle << lime << false;
        QTest::newRow("start left") << "start" << 1 << "blindspotl" << "Vizmora Time=5 minutes." << red << true;
        QTest::newRow("start right") << "right start" << 1 << "blindspotr" << "Vizmora Time=5 minutes." << red << true;
        QTest::newRow("grow") << "start +" << 2 << "aura1-l" << "Vizmora Time=10 minutes." << red << true;
        QTest::newRow("grow to 20 minutes") << "right start + + +" << 4 << "aura3-r" << "Vizmora Time=20 minutes." << red << true;
        QTest::newRow("seven grows") << "start + + + + + + +" << 8 << "aura7-l" << "Vizmora Time=40 minutes." << red << true;
        // Nine grows from level 1 would give 10, but the level stays at 8. The shrink row below
        // checks the other end, where it stays at 1 and doesn't fall to the stopped level 0.
        QTest::newRow("grow at the top") << "start + + + + + + + + +" << 8 << "aura7-l" << "Vizmora Time=40 minutes." << red << true;
        QTest::newRow("seven shrinks back") << "start + + + + + + + - - - - - - -" << 1 << "blindspotl" << "Vizmora Time=5 minutes." << red << true;
        QTest::newRow("shrink at the bottom") << "start - -" << 1 << "blindspotl" << "Vizmora Time=5 minutes." << red << true;
        QTest::newRow("side locked while running") << "start right +" << 2 << "aura1-l" << "Vizmora Time=10 minutes." << red << true;
        // Stopping keeps the three image objects but empties them, unlike the null pointers before
        // the first start. Code that looks at a frame has to handle both cases.
        QTest::newRow("stop") << "start + + stop" << 0 << "emptied" << idle << green << false;
        QTest::newRow("commands ignored when stopped") << "start stop + - stop" << 0 << "emptied" << idle << green << false;
        QTest::newRow("start after stop") << "start + + + stop right start" << 1 << "blindspotr" << "Vizmora Time=5 minutes." << red << true;
    }

    void states()
    {
        QFETCH(QString, commands);
        QFETCH(int, level);
        QFETCH(QString, frames);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(bool, running);

        run(commands);
        QCOMPARE(AuraLevel, level);
        QCOMPARE(control<QLabel>(form.get(), "Label1")->text(), caption);
        QCOMPARE(control<vz::TLabel>(form.get(), "Label1")->color(), colour);
        QCOMPARE(control(form.get(), "BitBtn1")->isEnabled(), !running);
        QCOMPARE(control(form.get(), "BitBtn2")->isEnabled(), running);
        QCOMPARE(control(form.get(), "SpeedButton1")->isEnabled(), running);
        QCOMPARE(control(form.get(), "SpeedButton2")->isEnabled(), running);
        QCOMPARE(control(form.get(), "GroupBox2")->isEnabled(), !running);
        QCOMPARE(control(form.get(), "RadioButton1")->isEnabled(), !running);
        QCOMPARE(control(form.get(), "RadioButton2")->isEnabled(), !running);
        // The speed field and the timer don't follow the running state: the field stays editable
        // and the timer keeps going even when stopped.
        QVERIFY(control(form.get(), "SpinEdit1")->isEnabled());
        QVERIFY(form->Timer1->enabled());
        QVERIFY(form->Timer1->isRunning());

        const std::array<vz::PngImage *, 3> set = {form->FrameImage1.get(), form->FrameImage2.get(),
                                                  form->FrameImage3.get()};
        for (int number = 1; number <= 3; ++number) {
            const vz::PngImage *image = set[number - 1];
            if (frames == "absent") {
                QVERIFY(!image);
            } else if (frames == "emptied") {
                QVERIFY(image);
                QCOMPARE(image->width(), 0);
                QCOMPARE(image->height(), 0);
            } else {
                QVERIFY(image);
                vz::PngImage reference;
                // The stored name is the set's name plus the frame number, so "aura1-l" is loaded
                // as aura1-l1, aura1-l2 and aura1-l3. Comparing pixels also catches frames that
                // were loaded in the wrong order.
                reference.LoadFromStore((frames + QString::number(number)).toLatin1());
                QCOMPARE(image->pixels(), reference.pixels());
            }
        }
    }

    void manyCommandsKeepOneFrameSet()
    {
        // The fixed seed gives the same command sequence on each run, so a failure can be
        // repeated.
        QRandomGenerator random(20261215);
        const QStringList commands = {"start", "stop", "+", "-", "left", "right"};
        for (int i = 0; i < 400; ++i) {
            run(commands[random.bounded(int(commands.size()))]);
            const bool running = control(form.get(), "BitBtn2")->isEnabled();
            // BitBtn2 is enabled only during a run, which makes it an independent sign of the
            // state to hold against the level.
            QVERIFY(running ? (AuraLevel >= 1 && AuraLevel <= 8) : AuraLevel == 0);
            if (form->FrameImage1) {
                QVERIFY(form->FrameImage2 && form->FrameImage3);
                // Once the first frame exists, the other two must exist as well, and the set is
                // empty exactly when the simulation is stopped.
                QCOMPARE(form->FrameImage1->isEmpty(), !running);
                // The frames of one set differ in colour but share their transparency. Equal alpha
                // in the first and third shows that no frame was left behind from another stage or
                // side.
                QCOMPARE(form->FrameImage1->pixels().convertToFormat(QImage::Format_Alpha8),
                         form->FrameImage3->pixels().convertToFormat(QImage::Format_Alpha8));
            }
        }
    }

    void commandsShowAtTheNextTick()
    {
        const QImage photo = shown();
        run("start");
        // A command changes the state at once but leaves the picture alone until a tick. The same
        // is checked below for a grow and for a stop.
        QCOMPARE(shown(), photo);
        tick();
        QVERIFY(shown() != photo);
        const QImage blindSpot = shown();
        run("+");
        QCOMPARE(shown(), blindSpot);
        form->FrameCounter -= 1; // show the same colour again
        tick();
        QCOMPARE(largestDifference(shown(), expectedWith(photo, form->currentFrame())), 0);

        run("stop");
        // The frames are already emptied here, yet the last one drawn stays on the screen until
        // the next tick clears it.
        QVERIFY(shown() != photo);
        tick();
        QCOMPARE(shown(), photo);
        // The counter goes on while nothing is shown.
        const auto before = form->FrameCounter;
        tick();
        QCOMPARE(form->FrameCounter, before + 1);
    }

    void drawing_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("counterBefore");
        QTest::addColumn<QSize>("size"); // of the paint box
        QTest::addColumn<QPoint>("origin"); // of the frame
        QTest::addColumn<QRgb>("colour");

        const QRgb red = qRgb(255, 0, 0), lime = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        const QSize stored(800, 410);
        const QPoint atStored(400, 125);
        // The counter's remainder by three picks the colour: 0 red, 1 green, 2 blue. A start value
        // of -1 makes the tick land on 0. INT_MAX has remainder 1, and the tick after it is
        // expected to show green again, not blue.
        QTest::newRow("blind spot, counter 0: red") << "start" << -1 << stored << atStored << red;
        QTest::newRow("counter 1: green") << "start" << 0 << stored << atStored << lime;
        QTest::newRow("counter 2: blue") << "start" << 1 << stored << atStored << blue;
        QTest::newRow("counter 3: red again") << "start" << 2 << stored << atStored << red;
        QTest::newRow("past the largest counter: green") << "start" << INT_MAX << stored << atStored << lime;
        // The origins in these rows equal width / 2 and height / 2 - 80 in whole numbers. Height
        // 411 gives 205 - 80 = 125, the same as 410, while 412 gives 206 - 80 = 126.
        QTest::newRow("odd width keeps x at 400") << "start" << -1 << QSize(801, 410) << atStored << red;
        QTest::newRow("odd height keeps y at 125") << "start" << -1 << QSize(800, 411) << atStored << red;
        QTest::newRow("even height 412 moves y to 126") << "start" << -1 << QSize(800, 412) << QPoint(400, 126) << red;
        QTest::newRow("odd width and height") << "start + + +" << 0 << QSize(1001, 701) << QPoint(500, 270) << lime;
        QTest::newRow("right side") << "right start" << 0 << stored << atStored << lime;
        // From y = 125 a box 410 high leaves 285 rows for the frame, too few for the largest
        // stage. At height 655 the origin is 247, which leaves 408 rows and shows it whole.
        QTest::newRow("largest stage, cut at the bottom") << "start + + + + + + +" << -1 << stored << atStored << qRgb(253, 94, 95);
        QTest::newRow("largest stage, wider window") << "right start + + + + + + +" << 1 << QSize(1000, 410) << QPoint(500, 125) << blue;
        QTest::newRow("largest stage whole at height 655") << "start + + + + + + +" << -1 << QSize(900, 655) << QPoint(450, 247) << qRgb(253, 94, 95);
    }

    void drawing()
    {
        QFETCH(QString, commands);
        QFETCH(int, counterBefore);
        QFETCH(QSize, size);
        QFETCH(QPoint, origin);
        QFETCH(QRgb, colour);

        // expectedWith uses frameOrigin too, so a wrong origin could cancel out in the image
        // comparison. Checking it against the row's own numbers prevents that.
        QCOMPARE(frameOrigin(size), origin);
        resizePaintBox(size);
        // Taken after the resize and before any start, so it holds the photograph alone at the
        // final size.
        const QImage photo = shown();
        QCOMPARE(photo.size(), size);

        run(commands);
        // Set right before the tick, so the colour depends on the row alone and not on earlier
        // counting.
        form->FrameCounter = counterBefore;
        tick();
        const vz::PngImage *frame = form->currentFrame();
        QVERIFY(frame && !frame->isEmpty());

        const QImage now = shown();
        QCOMPARE(largestDifference(now, expectedWith(photo, frame)), 0);

        // The frame's top-left pixel lies at the origin: its first opaque
        // pixel sits where it should, and the photograph is untouched
        // outside the frame.
        const QImage pixels = frame->pixels();
        QPoint firstOpaque(-1, -1);
        // The break leaves only the inner loop; the test on firstOpaque ends the outer one. A
        // fully opaque pixel is needed because the photograph doesn't show through it, so its
        // colour can be compared exactly.
        for (int y = 0; y < pixels.height() && firstOpaque.x() < 0; ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (qAlpha(pixels.pixel(x, y)) == 255) {
                    firstOpaque = QPoint(x, y);
                    break;
                }
        QCOMPARE(now.pixel(origin + firstOpaque), colour);
        const QRect drawn(origin, frame->size());
        // Samples every seventh pixel in both directions. This check doesn't use expectedWith, so
        // it also holds if that helper were wrong.
        for (int y = 0; y < now.height(); y += 7)
            for (int x = 0; x < now.width(); x += 7)
                if (!drawn.contains(x, y))
                    QCOMPARE(now.pixel(x, y), photo.pixel(x, y));

        // A repaint that no tick asked for shows the same frame.
        control(form.get(), "PaintBox1")->repaint();
        QCOMPARE(shown(), now);
    }

    void resizeThenCommand_data()
    {
        QTest::addColumn<QSize>("size"); // of the paint box, resized to within a period
        QTest::addColumn<QString>("commands");

        QTest::newRow("larger, then stop") << QSize(1000, 510) << "stop";
        QTest::newRow("larger, then shrink") << QSize(1000, 510) << "-";
        QTest::newRow("larger, then stop and start") << QSize(1000, 510) << "stop start";
        QTest::newRow("odd size, then stop") << QSize(1001, 655) << "stop";
        QTest::newRow("odd size, then shrink") << QSize(1001, 655) << "-";
        QTest::newRow("back to the stored size, then stop") << QSize(800, 410) << "stop";
        QTest::newRow("back to the stored size, then stop and start") << QSize(800, 410) << "stop start";
    }

    // A resize repaints the whole paint box, and with it the frame at its
    // new place; the next tick must clear that frame, not where the frame
    // was before the resize.
    void resizeThenCommand()
    {
        QFETCH(QSize, size);
        QFETCH(QString, commands);

        resizePaintBox(size);
        const QImage photo = shown();
        // The window must start at a size other than the target, or the later resize would change
        // nothing. A target of 800 x 410 therefore starts from 1000 x 600.
        const bool backToStored = size == QSize(800, 410);
        resizePaintBox(backToStored ? QSize(1000, 600) : QSize(800, 410));
        // The image is dropped; the call is made to let the window finish painting at the starting
        // size.
        shown();

        run("start + + +");
        tick();
        resizePaintBox(size);
        const QImage resized = shown();
        // No tick has happened since the resize, so the frame can only come from the repaint.
        // Without a visible frame, the clearing checks below would prove nothing.
        QVERIFY2(largestDifference(resized, photo) > 0, "the resize shows the frame");

        run(commands);
        // The first tick has to remove the frame of the old stage; the second shows that nothing
        // comes back or is left over when the colour changes.
        for (int ticks = 0; ticks < 2; ++ticks) {
            tick();
            QCOMPARE(largestDifference(shown(), expectedWith(photo, form->currentFrame())), 0);
        }
    }

    // Checks the blending by its own arithmetic, whereas expectedWith leaves it to QPainter.
    void halfTransparentPixelsBlendOverThePhotograph()
    {
        const QImage photo = shown();
        run("start + + + + + + +");
        // The tick brings the counter to 0, which shows FrameImage1, the image read below.
        form->FrameCounter = -1;
        tick();
        const QImage now = shown();
        const QImage pixels = form->FrameImage1->pixels();
        int checked = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb source = pixels.pixel(x, y);
                const int alpha = qAlpha(source);
                // Keeps pixels where both the frame and the photograph contribute clearly, and
                // skips rows that fall below the paint box.
                if (alpha < 60 || alpha > 200 || 125 + y >= now.height())
                    continue;
                const QRgb under = photo.pixel(400 + x, 125 + y);
                const QRgb over = now.pixel(400 + x, 125 + y);
                // Weighted mean of the two channels: a source of 255 with alpha 128 over 100 gives
                // (255 * 128 + 100 * 127) / 255, about 177.8. The tolerance of 1.5 below allows
                // for rounding in the painted result.
                const auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255.0; };
                QVERIFY(std::abs(qRed(over) - mix(qRed(source), qRed(under))) <= 1.5);
                QVERIFY(std::abs(qGreen(over) - mix(qGreen(source), qGreen(under))) <= 1.5);
                QVERIFY(std::abs(qBlue(over) - mix(qBlue(source), qBlue(under))) <= 1.5);
                ++checked;
            }
        }
        // Without this count the test would pass even if no pixel had qualified.
        QVERIFY2(checked > 100, "the largest frame has a soft edge");
    }

    void tickTakesThePeriodFromTheSpeedField()
    {
        // The timer starts at 1000 and takes over the field's value only when a tick is handled.
        QCOMPARE(form->Timer1->interval(), 1000u);
        tick();
        QCOMPARE(form->Timer1->interval(), 50u);
    }
};

QTEST_MAIN(TestSimulation)
#include "tst_simulation.moc"
