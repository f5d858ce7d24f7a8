// The main window in each of its arrangements: the stored desktop window and
// the phone's portrait and landscape ones. Every test runs once per screen
// (the global data): the same controls, reached where they are shown, must
// behave the same, the aura must be whole and uncovered, and turning the
// screen must keep everything.

#include "Unit1.h"
#include "formsfixture.h"
#include "phonelayout.h"
#include "unitabout.h"
#include "unithelp.h"

#include "toolkit/label.h"
#include "toolkit/paintbox.h"
#include "toolkit/spinedit.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QToolButton>

#include <cmath>

namespace {

const QString kIdle = QStringLiteral("Vizmora Time=0 minutes.");
const QColor kLime(0, 255, 0), kRed(255, 0, 0), kGreen(0, 128, 0);

// The controls of the bar, in every arrangement.
const char *const kBarControls[] = {"BitBtn1",      "BitBtn2",      "SpeedButton1", "SpeedButton2",
                                    "RadioButton1", "RadioButton2", "SpinEdit1",    "Label1"};

struct Place
{
    QString name;
    QRect geometry;
};

} // namespace

class TestPhoneLayout : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    PhoneLayout *layout = nullptr;

    QSize screen() const
    {
        QFETCH_GLOBAL(QSize, screen);
        return screen;
    }
    bool phone() const { return PhoneLayout::arrangementFor(screen()) != PhoneLayout::Arrangement::Desktop; }

    static QRect screenArea(QSize size) { return QRect(QPoint(), size); }

    QWidget *widget(const char *name) const { return control(form.get(), name); }

    // Where `target` is shown in the main window, or an empty rectangle.
    QRect placeOf(const QWidget *target) const
    {
        return QRect(target->mapTo(form.get(), QPoint()), target->size());
    }

    // A tap at the middle of `target`, where the window shows it: whatever
    // lies there takes it, and that must be the control itself.
    void tap(QWidget *target)
    {
        QVERIFY2(target->isVisible(), qPrintable(target->objectName() + " is not shown"));
        const QPoint middle = placeOf(target).center();
        QWidget *hit = form->childAt(middle);
        QVERIFY2(hit == target || target->isAncestorOf(hit),
                 qPrintable(target->objectName() + " is covered by "
                            + (hit ? hit->objectName() : QStringLiteral("nothing"))));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(form.get(), middle));
    }

    void run(const QString &commands)
    {
        for (const QString &command : commands.split(' ', Qt::SkipEmptyParts)) {
            const char *name = command == "start" ? "BitBtn1"
                : command == "stop"               ? "BitBtn2"
                : command == "+"                  ? "SpeedButton1"
                : command == "-"                  ? "SpeedButton2"
                : command == "left"               ? "RadioButton1"
                : command == "right"              ? "RadioButton2"
                                                  : nullptr;
            QVERIFY2(name, qPrintable("unknown command " + command));
            tap(widget(name));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void tick() { form->Timer1Timer(form->Timer1); }

    QImage shown() { return asRgb32(form->grab().toImage()); }
    QImage shownIn(const QRect &area) { return asRgb32(form->grab(area).toImage()); }

    // Every control the window shows, with its place in the window: what a
    // person sees of the arrangement.
    QList<Place> places() const
    {
        QList<Place> all;
        for (QWidget *child : form->findChildren<QWidget *>()) {
            if (child->isWindow() || child->objectName().isEmpty()
                || child->objectName().startsWith("qt_") || !child->isVisibleTo(form.get()))
                continue;
            all.append({child->objectName(), placeOf(child)});
        }
        std::sort(all.begin(), all.end(),
                  [](const Place &a, const Place &b) { return a.name < b.name; });
        return all;
    }

    QList<QWidget *> focusChain() const
    {
        QList<QWidget *> chain;
        for (QWidget *w = form->nextInFocusChain(); w && w != form.get(); w = w->nextInFocusChain())
            if (w->isVisibleTo(form.get()) && w->focusPolicy() & Qt::TabFocus)
                chain.append(w);
        return chain;
    }

    // The state a person can see and change, besides the picture.
    QStringList state() const
    {
        QStringList seen;
        seen << QString::number(AuraLevel) << control<QLabel>(form.get(), "Label1")->text()
             << control<vz::TLabel>(form.get(), "Label1")->color().name()
             << control<vz::TSpinEdit>(form.get(), "SpinEdit1")->Text();
        for (const char *name : kBarControls)
            seen << QString::number(widget(name)->isEnabled());
        seen << QString::number(control<QAbstractButton>(form.get(), "RadioButton2")->isChecked())
             << QString::number(Formabout->isVisible()) << QString::number(Formhelp->isVisible());
        return seen;
    }

    // In a phone arrangement: the bar's controls are shown whole inside the
    // window, large enough for a finger, each free of the others, and the
    // picture area is free of them all.
    void checkSettled()
    {
        const QRect window = form->rect();
        const QRect picture = placeOf(widget("PictureArea"));
        QList<QWidget *> targets;
        for (const char *name : kBarControls)
            targets.append(widget(name));
        targets.append(layout->menuButton());
        if (layout->fullScreenButton()->isVisible())
            targets.append(layout->fullScreenButton());
        for (qsizetype i = 0; i < targets.size(); ++i) {
            const QRect place = placeOf(targets[i]);
            const QString name = targets[i]->objectName();
            QVERIFY2(targets[i]->isVisible(), qPrintable(name));
            QVERIFY2(window.contains(place), qPrintable(name + " reaches out of the window"));
            QVERIFY2(place.width() >= 44 && place.height() >= 44, qPrintable(name + " is too small"));
            QVERIFY2(!place.intersects(picture), qPrintable(name + " lies over the picture"));
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2(!place.intersects(placeOf(targets[j])),
                         qPrintable(name + " overlaps " + targets[j]->objectName()));
        }
        QVERIFY(!widget("MainMenu1")->isVisible());
        QVERIFY(!widget("Panel1")->isVisible());
        QCOMPARE(form->geometry(), screenArea(screen()));
    }

    void makeWindow()
    {
        // Ticks are driven by the tests themselves.
        form = makeMainWindow(Ticks::Held);
        layout = new PhoneLayout(form.get(), Formabout, Formhelp);
        layout->setFullScreenOffered(true);
        form->show();
        layout->fitScreen(screenArea(screen()));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("desktop") << QSize(1280, 1024);
        QTest::newRow("phone portrait") << QSize(390, 844);
        QTest::newRow("phone landscape") << QSize(844, 390);
        QTest::newRow("small phone") << QSize(360, 640);
        QTest::newRow("small tablet") << QSize(768, 1000);
    }

    void initTestCase() { quietRepeatedQtWarnings(); }

    void init() { makeWindow(); }

    void cleanup()
    {
        Formabout->hide();
        Formhelp->hide();
        form.reset();
    }

    void arrangement()
    {
        if (!phone()) {
            // The stored window: menu bar, top bar, credit bar, no phone bar.
            QVERIFY(widget("MainMenu1")->isVisible());
            QVERIFY(widget("GroupBox1")->isVisible());
            QVERIFY(!form->findChild<QWidget *>("PhoneBar"));
            QCOMPARE(form->size(), QSize(800, 600));
            return;
        }
        checkSettled();
        // The aura's largest frame lies whole in the picture. Upright it
        // spans at least 40 % of a phone's width, and on a wider screen it is
        // drawn at least at its natural size, larger where the screen has
        // room, but only so much larger (the flicker's share of the view).
        const QRect scene = layout->sceneArea();
        QVERIFY(placeOf(widget("PictureArea")).contains(scene));
        if (screen().height() > screen().width()) {
            const int natural = 219;
            if (screen().width() <= 500)
                QVERIFY2(scene.width() >= 0.4 * screen().width(), qPrintable(QString::number(scene.width())));
            else
                QVERIFY2(scene.width() > natural && scene.width() <= 1.3 * natural + 1,
                         qPrintable(QString::number(scene.width())));
        }
    }

    void commands_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("running");

        QTest::newRow("initial") << "" << 0 << kIdle << kLime << false;
        QTest::newRow("start right") << "right start" << 1 << "Vizmora Time=5 minutes." << kRed << true;
        QTest::newRow("grow past the top") << "start + + + + + + + + +" << 8 << "Vizmora Time=40 minutes." << kRed << true;
        QTest::newRow("shrink at the bottom") << "start + - - -" << 1 << "Vizmora Time=5 minutes." << kRed << true;
        QTest::newRow("stop") << "start + + stop" << 0 << kIdle << kGreen << false;
        QTest::newRow("start after stop") << "start + stop left start +" << 2 << "Vizmora Time=10 minutes." << kRed << true;
    }

    void commands()
    {
        QFETCH(QString, commands);
        QFETCH(int, level);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QFETCH(bool, running);

        run(commands);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(AuraLevel, level);
        QCOMPARE(control<QLabel>(form.get(), "Label1")->text(), caption);
        QCOMPARE(control<vz::TLabel>(form.get(), "Label1")->color(), colour);
        QCOMPARE(widget("BitBtn1")->isEnabled(), !running);
        QCOMPARE(widget("BitBtn2")->isEnabled(), running);
        QCOMPARE(widget("SpeedButton1")->isEnabled(), running);
        QCOMPARE(widget("SpeedButton2")->isEnabled(), running);
        QCOMPARE(widget("GroupBox2")->isEnabled(), !running);
        QCOMPARE(widget("RadioButton1")->isEnabled(), !running);
        QCOMPARE(widget("RadioButton2")->isEnabled(), !running);
        QVERIFY(widget("SpinEdit1")->isEnabled());
    }

    void auraWholeAtEveryStage_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("right");
        for (int level = 1; level <= 8; ++level) {
            QTest::addRow("stage %d, left", level) << level << false;
            QTest::addRow("stage %d, right", level) << level << true;
        }
    }

    // Each colour of the stage is drawn whole over the photograph, at the
    // scene's corner and the scene's scale, and nothing else changes.
    void auraWholeAtEveryStage()
    {
        QFETCH(int, level);
        QFETCH(bool, right);

        const QRect pictureArea = placeOf(widget("PictureArea"));
        const QImage photo = shownIn(pictureArea);
        run(QString(right ? "right " : "") + "start" + QString(" +").repeated(level - 1));
        if (QTest::currentTestFailed())
            return;
        auto *box = control<vz::TPaintBox>(form.get(), "PaintBox1");
        const QPoint corner = (phone() ? layout->sceneArea().topLeft()
                                       : placeOf(box).topLeft()
                                           + QPoint(box->width() / 2, box->height() / 2 - 80))
            - pictureArea.topLeft();
        for (int counter = 0; counter < 3; ++counter) {
            form->FrameCounter = counter - 1;
            tick();
            const vz::PngImage *frame = form->currentFrame();
            QVERIFY(frame && !frame->isEmpty());
            const qreal scale = box->pictureScale();
            QCOMPARE(scale, phone() ? scale : 1.0);
            const QImage picture = frame->drawable();
            const QSize drawnSize(int(std::lround(picture.width() * scale)),
                                  int(std::lround(picture.height() * scale)));
            QImage expected = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&expected);
            painter.drawImage(corner, scale == 1 ? picture
                                                 : picture.scaled(drawnSize, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
            painter.end();
            QCOMPARE(largestDifference(shownIn(pictureArea), asRgb32(expected)), 0);
            if (phone()) {
                const QRect drawn(corner + pictureArea.topLeft(), drawnSize);
                QVERIFY2(pictureArea.contains(drawn), "the frame is cut");
                QVERIFY(layout->sceneArea().contains(drawn));
            }
        }
    }

    // What a tick repaints holds the whole frame it shows, drawn at any
    // scale, and the frame shown before it: no part of either is left on
    // the screen half-drawn or stale.
    void ticksRepaintWholeFrames()
    {
        auto *box = control<vz::TPaintBox>(form.get(), "PaintBox1");
        struct Repainted : QObject
        {
            QRegion region;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    region += static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        } repainted;
        box->installEventFilter(&repainted);
        const QPoint origin(box->width() / 2, box->height() / 2 - 80);
        QRect before;
        for (const char *command : {"start", "+", "+", "+", "+", "+", "+", "+", "-", "stop"}) {
            run(command);
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                repainted.region = QRegion();
                tick();
                QCoreApplication::processEvents();
                const vz::PngImage *frame = form->currentFrame();
                const qreal scale = box->pictureScale();
                const QRect now = frame && !frame->isEmpty()
                    ? QRect(origin, QSize(int(std::lround(frame->width() * scale)),
                                          int(std::lround(frame->height() * scale))))
                          & box->rect()
                    : QRect();
                QVERIFY2((QRegion(now) - repainted.region).isEmpty(), command);
                QVERIFY2((QRegion(before) - repainted.region).isEmpty(), command);
                before = now;
            }
        }
    }

    void speedField_data()
    {
        QTest::addColumn<QString>("typed"); // after the whole text is selected
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("one digit") << "7" << "7" << 7;
        QTest::newRow("three digits") << "250" << "250" << 250;
        QTest::newRow("a fourth digit") << "1000" << "50" << 50;
        QTest::newRow("zero") << "0" << "0" << 1;
        QTest::newRow("deleted") << "\b" << "50" << 50;
    }

    void speedField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, value);

        auto *field = control<vz::TSpinEdit>(form.get(), "SpinEdit1");
        tap(field);
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (typed == "\b")
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, typed);
        QCOMPARE(field->Text(), text);
        QCOMPARE(field->value(), value);
        tick();
        QCOMPARE(form->Timer1->interval(), quint32(value));
    }

    // The menu's commands are the menu bar's own actions, each on a row a
    // finger can hit; the default speed comes back through them.
    void menu()
    {
        auto *defaultSpeed = form->findChild<QAction *>("MenuItem8");
        control<vz::TSpinEdit>(form.get(), "SpinEdit1")->setText("120");
        if (!phone()) {
            QVERIFY(!layout->menuButton());
            defaultSpeed->trigger();
            QCOMPARE(control<vz::TSpinEdit>(form.get(), "SpinEdit1")->Text(), QString("50"));
            return;
        }
        tap(layout->menuButton());
        QMenu *menu = layout->menu();
        QTRY_VERIFY(menu->isVisible());
        QStringList commands;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                commands << "[" + action->text() + "]";
                continue;
            }
            commands << action->objectName();
            QVERIFY2(menu->actionGeometry(action).height() >= 44, qPrintable(action->objectName()));
            QVERIFY(menu->geometry().contains(menu->mapToGlobal(menu->actionGeometry(action).center())));
        }
        QCOMPARE(commands, QStringList({"[About]", "MenuItem3", "MenuItem5", "MenuItem6",
                                        "MenuItem7", "[Help]", "MenuItem4", "MenuItem8"}));
        // Chosen from the open menu. (By the keyboard: how a menu tells a
        // tap from the release of the press that opened it differs between
        // Qt versions, and synthetic pointer events meet both ways.)
        menu->setActiveAction(defaultSpeed);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(control<vz::TSpinEdit>(form.get(), "SpinEdit1")->Text(), QString("50"));
    }

    void infoWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("about") << "MenuItem3";
        QTest::newRow("help") << "MenuItem4";
    }

    // On a phone an information window fills the screen, shows all its text
    // box and closes with a control a finger can hit.
    void infoWindows()
    {
        QFETCH(QString, command);
        QWidget *window = command == "MenuItem3" ? static_cast<QWidget *>(Formabout) : Formhelp;
        form->findChild<QAction *>(command)->trigger();
        QTRY_VERIFY(window->isVisible());
        if (!phone()) {
            QVERIFY(!window->windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(window->size(), command == "MenuItem3" ? QSize(444, 337) : QSize(658, 528));
            return;
        }
        QCOMPARE(window->geometry(), screenArea(screen()));
        QAbstractButton *close = layout->closeButton(window);
        QVERIFY(close && close->isVisible());
        const QRect closePlace(close->mapTo(window, QPoint()), close->size());
        QVERIFY(window->rect().contains(closePlace));
        QVERIFY(closePlace.width() >= 44 && closePlace.height() >= 44);
        for (QWidget *part : window->findChildren<QWidget *>()) {
            if (part->isWindow() || !part->isVisibleTo(window) || part->parentWidget() == window
                || part->parentWidget()->objectName() != "ClientArea")
                continue;
            const QRect place(part->mapTo(window, QPoint()), part->size());
            QVERIFY2(window->rect().contains(place), qPrintable(part->objectName() + " is cut"));
            if (part != close)
                QVERIFY2(!place.intersects(closePlace), qPrintable(part->objectName()));
        }
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!window->isVisible());
    }

    // Turning the screen, and going to a screen that shows the desktop
    // window and back, keeps everything a person set, and every
    // arrangement stands settled.
    void turningKeepsEverything()
    {
        run("right start + + +");
        control<vz::TSpinEdit>(form.get(), "SpinEdit1")->setText("120");
        form->findChild<QAction *>("MenuItem3")->trigger();
        form->findChild<QAction *>("MenuItem4")->trigger();
        const QStringList before = state();
        const QImage frames = form->FrameImage2->pixels();
        const QList<QSize> turns = {QSize(844, 390), QSize(390, 844), QSize(1280, 1024),
                                    QSize(360, 640), QSize(640, 360), screen()};
        for (const QSize &turn : turns) {
            layout->fitScreen(screenArea(turn));
            QCoreApplication::processEvents();
            QCOMPARE(state(), before);
            QCOMPARE(form->FrameImage2->pixels(), frames);
            QVERIFY(form->isVisible());
            QVERIFY(form->Timer1->isRunning());
        }
        if (phone())
            checkSettled();
    }

    // A turn between a finger's press and its release: the release still
    // goes to the control pressed, now elsewhere, and clicks it or not; the
    // state stays whole either way, and the window settles.
    void turnDuringATap()
    {
        QWidget *start = widget("BitBtn1");
        const QPoint at = placeOf(start).center();
        QTest::mousePress(start, Qt::LeftButton, {}, start->mapFrom(form.get(), at));
        layout->fitScreen(screenArea(screen().transposed()));
        QTest::mouseRelease(start, Qt::LeftButton, {}, start->mapFrom(form.get(), at));
        const bool running = widget("BitBtn2")->isEnabled();
        QCOMPARE(AuraLevel, running ? 1 : 0);
        QCOMPARE(start->isEnabled(), !running);
        QCOMPARE(control<QLabel>(form.get(), "Label1")->text(),
                 running ? QString("Vizmora Time=5 minutes.") : kIdle);
        layout->fitScreen(screenArea(screen()));
        QCoreApplication::processEvents();
        if (phone())
            checkSettled();
    }

    // Back on a screen that shows the desktop window, it is the stored
    // window again, pixel for pixel, place for place, in the same tab order.
    void desktopComesBackAsStored()
    {
        run("start + +");
        layout->fitScreen(screenArea(QSize(1280, 1024)));
        QCoreApplication::processEvents();
        const QList<QWidget *> chain = focusChain();
        const QImage back = shown();
        QCOMPARE(form->size(), QSize(800, 600));
        QVERIFY(!form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(control<vz::TPaintBox>(form.get(), "PaintBox1")->pictureScale(), 1.0);

        // A window that never saw a phone arrangement, in the same state.
        AuraLevel = 0;
        TForm1 fresh;
        fresh.Timer1->blockSignals(true);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        for (const char *name : {"BitBtn1", "SpeedButton1", "SpeedButton1"})
            control<QAbstractButton>(&fresh, name)->click();
        QCOMPARE(largestDifference(back, asRgb32(fresh.grab().toImage())), 0);
        QList<QWidget *> freshChain;
        for (QWidget *w = fresh.nextInFocusChain(); w && w != &fresh; w = w->nextInFocusChain())
            if (w->isVisibleTo(&fresh) && w->focusPolicy() & Qt::TabFocus)
                freshChain.append(w);
        QCOMPARE(chain.size(), freshChain.size());
        for (qsizetype i = 0; i < chain.size(); ++i)
            QCOMPARE(chain[i]->objectName(), freshChain[i]->objectName());
        for (const char *name : {"BitBtn1", "SpinEdit1", "RadioButton2", "Label1", "PaintBox1"})
            QCOMPARE(placeOf(widget(name)), QRect(control(&fresh, name)->mapTo(&fresh, QPoint()),
                                                  control(&fresh, name)->size()));
    }

    // Screens changing in any order and at any speed, with taps between
    // them, end in the arrangement the last screen has, as a window made
    // for that screen has it.
    void screenStormSettles()
    {
        QRandomGenerator random(20270101);
        const QStringList commands = {"start", "stop", "+", "-", "left", "right"};
        for (int i = 0; i < 150; ++i) {
            const QSize size(random.bounded(1, 2000), random.bounded(1, 1500));
            layout->fitScreen(screenArea(size));
            if (i % 3 == 0 && size.width() >= 360 && size.height() >= 360) {
                QCoreApplication::processEvents();
                const QString command = commands[random.bounded(int(commands.size()))];
                QWidget *target = widget(command == "start" ? "BitBtn1"
                                         : command == "stop" ? "BitBtn2"
                                         : command == "+"    ? "SpeedButton1"
                                         : command == "-"    ? "SpeedButton2"
                                         : command == "left" ? "RadioButton1"
                                                             : "RadioButton2");
                if (target->isEnabled())
                    static_cast<QAbstractButton *>(target)->click();
            }
        }
        layout->fitScreen(screenArea(screen()));
        QCoreApplication::processEvents();
        const bool running = widget("BitBtn2")->isEnabled();
        QVERIFY(running ? AuraLevel >= 1 && AuraLevel <= 8 : AuraLevel == 0);
        const QList<Place> settled = places();

        // The same state, in a window fitted to this screen only once.
        const bool right = control<QAbstractButton>(form.get(), "RadioButton2")->isChecked();
        const int level = AuraLevel;
        form.reset();
        makeWindow();
        if (right)
            control<QAbstractButton>(form.get(), "RadioButton2")->click();
        if (running) {
            control<QAbstractButton>(form.get(), "BitBtn1")->click();
            for (int i = 1; i < level; ++i)
                control<QAbstractButton>(form.get(), "SpeedButton1")->click();
        }
        QCoreApplication::processEvents();
        const QList<Place> direct = places();
        QCOMPARE(settled.size(), direct.size());
        for (qsizetype i = 0; i < settled.size(); ++i) {
            QCOMPARE(settled[i].name, direct[i].name);
            QCOMPARE(settled[i].geometry, direct[i].geometry);
        }
        if (phone())
            checkSettled();
    }
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestPhoneLayout)
#include "tst_phonelayout.moc"
