// A person's own picture or camera under the aura, in each arrangement of the
// main window (the global data): the picture fills the picture area cropped,
// never stretched; a camera frame of the asked size shows pixel for pixel;
// the aura is drawn whole over either and cycles its colours; turning keeps
// and refits what shows; and the built-in photograph comes back pixel for
// pixel as the window always showed it.

#include "Unit1.h"
#include "formsfixture.h"
#include "phonelayout.h"
#include "unitabout.h"
#include "unithelp.h"
#include "userview.h"

#include "toolkit/paintbox.h"
#include "toolkit/pngimage.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace {

// A picture whose every pixel tells where in it it lies: red grows from the
// left edge to the right, green from the top to the bottom.
QImage positionPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(int(std::lround(255.0 * x / (size.width() - 1))),
                           int(std::lround(255.0 * y / (size.height() - 1))), 77);
    }
    return picture;
}

// A camera frame as the page writes it: RGBA, 8 bits a channel, opaque.
QImage cameraPicture(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage frame(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = frame.scanLine(y);
        for (int x = 0; x < size.width() * 4; ++x)
            line[x] = x % 4 == 3 ? 255 : uchar(random.bounded(256));
    }
    return frame;
}

QImage plainPicture(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(colour);
    return picture;
}

} // namespace

class TestUserView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    PhoneLayout *layout = nullptr;
    UserView *view = nullptr;
    std::unique_ptr<QSignalSpy> arrangements;

    QSize screen() const
    {
        QFETCH_GLOBAL(QSize, screen);
        return screen;
    }
    bool phone() const { return layout->arrangement() != PhoneLayout::Arrangement::Desktop; }
    static QRect screenArea(QSize size) { return QRect(QPoint(), size); }

    QWidget *widget(const char *name) const { return control(form.get(), name); }
    QRect placeOf(const QWidget *target) const
    {
        return QRect(target->mapTo(form.get(), QPoint()), target->size());
    }
    QRect pictureArea() const { return placeOf(widget("PictureArea")); }

    // What the window shows, in device pixels.
    QImage shown() { return asRgb32(form->grab().toImage()); }
    QImage shownPicture() { return asRgb32(form->grab(pictureArea()).toImage()); }

    void tick() { form->Timer1Timer(form->Timer1); }

    // Hands `frame` (RGBA) in as the page does: into the program's buffer,
    // then shown.
    bool handIn(const QImage &frame)
    {
        uchar *buffer = view->cameraFrameBuffer(frame.size());
        if (!buffer)
            return false;
        const QImage rgba = frame.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < rgba.height(); ++y)
            std::memcpy(buffer + qsizetype(y) * rgba.width() * 4, rgba.constScanLine(y),
                        size_t(rgba.width()) * 4);
        return view->showCameraFrame();
    }

    // The picture area shows a picture of `size` made by positionPicture(),
    // scaled alike both ways, centred, and as small as still fills the area.
    void checkFilledBy(QSize size)
    {
        QVERIFY(view->isVisible());
        QCOMPARE(view->geometry(), widget("PictureArea")->rect());
        const QImage area = shownPicture();
        const int width = area.width(), height = area.height();
        const auto at = [&](int u, int v) {
            const QRgb pixel = area.pixel(u, v);
            return QPointF(qRed(pixel) / 255.0 * (size.width() - 1),
                           qGreen(pixel) / 255.0 * (size.height() - 1));
        };
        const int u1 = width / 10, u2 = width * 9 / 10, v1 = height / 10, v2 = height * 9 / 10;
        const qreal across = (at(u2, height / 2).x() - at(u1, height / 2).x()) / (u2 - u1);
        const qreal down = (at(width / 2, v2).y() - at(width / 2, v1).y()) / (v2 - v1);
        const qreal fill = std::min(qreal(size.width()) / width, qreal(size.height()) / height);
        const QString scales = QStringLiteral("picture pixels per screen pixel: %1 across, %2 "
                                              "down, %3 fills the %4 x %5 area")
                                   .arg(across).arg(down).arg(fill).arg(width).arg(height);
        QVERIFY2(std::abs(across - fill) < 0.03 * fill, qPrintable(scales));
        QVERIFY2(std::abs(down - fill) < 0.03 * fill, qPrintable(scales));
        const QPointF middle = at(width / 2, height / 2);
        QVERIFY2(std::abs(middle.x() - size.width() / 2.0) < 0.02 * size.width()
                     && std::abs(middle.y() - size.height() / 2.0) < 0.02 * size.height(),
                 "the picture is not centred");
    }

    // The picture area as `under` with the frame the counter selects drawn
    // over it, whole, where and as large as the window draws its frames.
    QImage withAura(const QImage &under)
    {
        auto *box = control<vz::TPaintBox>(form.get(), "PaintBox1");
        const vz::PngImage *frame = form->currentFrame();
        if (!frame || frame->isEmpty())
            return under;
        const qreal density = form->devicePixelRatio();
        const QPoint corner = box->mapTo(widget("PictureArea"),
                                         QPoint(box->width() / 2, box->height() / 2 - 80));
        const qreal scale = box->pictureScale();
        QImage picture = frame->drawable();
        const QSizeF logical = picture.deviceIndependentSize() * scale;
        if (scale != 1 || picture.devicePixelRatio() != density) {
            picture = picture.scaled(int(std::lround(logical.width() * density)),
                                     int(std::lround(logical.height() * density)),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        picture.setDevicePixelRatio(density);
        QImage expected = under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(density);
        QPainter painter(&expected);
        painter.drawImage(corner, picture);
        painter.end();
        return asRgb32(expected);
    }

    void checkSwitchCamera(bool expected)
    {
        QToolButton *button = view->switchCameraButton();
        if (!expected) {
            QVERIFY(!button || !button->isVisible());
            return;
        }
        QVERIFY(button && button->isVisible());
        const QRect place = placeOf(button);
        QVERIFY2(place.width() >= PhoneLayout::kTouchSize && place.height() >= PhoneLayout::kTouchSize,
                 "too small for a finger");
        QVERIFY2(pictureArea().contains(place), "not over the picture");
        QVERIFY2(!place.intersects(layout->sceneArea()), "over the aura's scene");
        QVERIFY2(!place.intersects(placeOf(widget("PhoneBar"))), "over the bar");
        QCOMPARE(button->accessibleName(), QString("Switch camera"));
        // What a tap there reaches is the control.
        QCOMPARE(form->childAt(place.center()), button);
    }

    void makeWindow()
    {
        form = makeMainWindow(Ticks::Held);
        layout = new PhoneLayout(form.get(), Formabout, Formhelp);
        layout->setFullScreenOffered(true);
        // As in the page: the view exists before the first arrangement.
        view = new UserView(form.get(), layout);
        arrangements = std::make_unique<QSignalSpy>(view, &UserView::arrangementChanged);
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
    }

    void initTestCase()
    {
        quietRepeatedQtWarnings();
        // The desktop program's own window, as start-up made it: no view.
        QVERIFY(Form1 && !Form1->findChild<UserView *>());
    }
    void init() { makeWindow(); }
    void cleanup()
    {
        arrangements.reset();
        form.reset();
    }

    void pictureFills_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1500, 500);
        QTest::newRow("tall") << QSize(400, 1200);
        QTest::newRow("small, scaled up") << QSize(120, 90);
        QTest::newRow("square") << QSize(1000, 1000);
    }

    void pictureFills()
    {
        QFETCH(QSize, size);
        QVERIFY(!view->isVisible());
        view->showPicture(positionPicture(size));
        checkFilledBy(size);
    }

    // A frame of the size the view asks for is shown as it is, pixel for
    // pixel; one of any other size fills the area as a still picture does.
    void cameraFrames()
    {
        const QSize asked = view->cameraSize();
        QCOMPARE(asked, pictureArea().size() * form->devicePixelRatio());
        for (quint32 seed : {1u, 2u}) {
            const QImage frame = cameraPicture(asked, seed);
            QVERIFY(handIn(frame));
            QCOMPARE(largestDifference(shownPicture(), asRgb32(frame)), 0);
        }
        for (const QSize other : {QSize(640, 480), QSize(1280, 720), asked.transposed()}) {
            QVERIFY(handIn(positionPicture(other)));
            checkFilledBy(other);
        }
    }

    // A new frame repaints the picture area, with the aura over it, and
    // nothing else of the window.
    void framesRepaintOnlyThePicture()
    {
        struct Paints : QObject
        {
            QHash<QObject *, int> count;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                count[watched] += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        const QList<QWidget *> others = {widget("BitBtn1"), widget("Label1"), widget("SpinEdit1"),
                                         widget("RadioButton1")};
        QWidget *aura = widget("PaintBox1");
        for (QWidget *watched : others + QList<QWidget *>{view, aura})
            watched->installEventFilter(&paints);
        control<QAbstractButton>(form.get(), "BitBtn1")->click();
        QVERIFY(handIn(cameraPicture(view->cameraSize(), 1)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        paints.count.clear();
        for (quint32 frame = 0; frame < 5; ++frame) {
            QVERIFY(handIn(cameraPicture(view->cameraSize(), frame)));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
        QCOMPARE(paints.count.value(view), 5);
        QCOMPARE(paints.count.value(aura), 5);
        for (QWidget *other : others)
            QVERIFY2(paints.count.value(other) == 0, qPrintable(other->objectName() + " repainted"));
    }

    // The aura over a picture and over the camera is drawn whole, cycling
    // through its colours, and a camera frame arriving between two ticks
    // leaves the frame the counter selects whole over it.
    void auraOverIt()
    {
        view->showPicture(plainPicture(QSize(300, 200), QColor(90, 90, 90)).convertToFormat(
            QImage::Format_RGB32));
        const QImage still = shownPicture();
        control<QAbstractButton>(form.get(), "BitBtn1")->click();
        control<QAbstractButton>(form.get(), "SpeedButton1")->click();
        QList<QImage> colours;
        for (int counter = 0; counter < 3; ++counter) {
            form->FrameCounter = counter - 1;
            tick();
            QCoreApplication::processEvents();
            const QImage now = shownPicture();
            QCOMPARE(largestDifference(now, withAura(still)), 0);
            for (const QImage &earlier : std::as_const(colours))
                QVERIFY2(largestDifference(now, earlier) > 0, "a colour of the cycle is missing");
            colours.append(now);
        }

        const QSize asked = view->cameraSize();
        for (int i = 0; i < 9; ++i) {
            const QImage frame = plainPicture(asked, QColor::fromHsv(i * 40, 200, 200));
            QVERIFY(handIn(frame));
            if (i % 2 == 0)
                tick();
            QCoreApplication::processEvents();
            QCOMPARE(largestDifference(shownPicture(), withAura(asRgb32(frame))), 0);
        }
    }

    // Turned, resized or back on the desktop, what shows stays and fills
    // the picture area the new arrangement has.
    void turnsKeepAndRefit()
    {
        const QSize size(1600, 900);
        view->showPicture(positionPicture(size));
        for (const QSize turn : {screen().transposed(), QSize(360, 640), QSize(1280, 1024),
                                 QSize(640, 360), screen()}) {
            layout->fitScreen(screenArea(turn));
            QCoreApplication::processEvents();
            checkFilledBy(size);
            if (QTest::currentTestFailed())
                return;
        }
        // The camera asks for frames of the new area after a turn.
        layout->fitScreen(screenArea(screen().transposed()));
        const QSize asked = view->cameraSize();
        QCOMPARE(asked, pictureArea().size() * form->devicePixelRatio());
        const QImage frame = cameraPicture(asked, 7);
        QVERIFY(handIn(frame));
        QCOMPARE(largestDifference(shownPicture(), asRgb32(frame)), 0);
    }

    // With the built-in photograph the window is what it always was, the
    // aura running or not.
    void photographComesBack()
    {
        const QImage idle = shown();
        auto *aura = widget("PaintBox1");
        const QString hint = aura->toolTip();
        view->showPicture(positionPicture(QSize(800, 600)));
        QVERIFY(largestDifference(shown(), idle) > 0);
        QVERIFY2(!aura->toolTip().contains("Beach"), "the hint names the photograph's place");
        view->showPhotograph();
        QVERIFY(!view->isVisible());
        QCOMPARE(largestDifference(shown(), idle), 0);
        QCOMPARE(aura->toolTip(), hint);

        control<QAbstractButton>(form.get(), "BitBtn1")->click();
        form->FrameCounter = 4;
        tick();
        const QImage running = shown();
        view->setViewState(UserView::State::Camera, 2);
        QVERIFY(handIn(cameraPicture(view->cameraSize(), 3)));
        tick();
        layout->fitScreen(screenArea(screen().transposed()));
        layout->fitScreen(screenArea(screen()));
        view->showPhotograph();
        view->setViewState(UserView::State::Photograph, 2);
        form->FrameCounter = 4;
        tick();
        QCoreApplication::processEvents();
        QCOMPARE(largestDifference(shown(), running), 0);
        checkSwitchCamera(false);
    }

    void switchCamera_data()
    {
        QTest::addColumn<UserView::State>("state");
        QTest::addColumn<int>("cameras");
        QTest::addColumn<bool>("onPhone");
        QTest::newRow("photograph") << UserView::State::Photograph << 2 << false;
        QTest::newRow("photo") << UserView::State::Photo << 2 << false;
        QTest::newRow("camera starting") << UserView::State::CameraStarting << 2 << false;
        QTest::newRow("camera, one") << UserView::State::Camera << 1 << false;
        QTest::newRow("camera, none known") << UserView::State::Camera << 0 << false;
        QTest::newRow("camera, two") << UserView::State::Camera << 2 << true;
        QTest::newRow("camera, three") << UserView::State::Camera << 3 << true;
    }

    // Only in a phone arrangement, while the camera shows and there is
    // another to switch to; off the aura's scene and the bar, after turns
    // too; a tap asks the page to switch.
    void switchCamera()
    {
        QFETCH(UserView::State, state);
        QFETCH(int, cameras);
        QFETCH(bool, onPhone);
        QVERIFY(handIn(cameraPicture(view->cameraSize(), 5)));
        view->setViewState(state, cameras);
        checkSwitchCamera(onPhone && phone());
        for (const QSize turn : {screen().transposed(), QSize(360, 640), screen()}) {
            layout->fitScreen(screenArea(turn));
            QCoreApplication::processEvents();
            checkSwitchCamera(onPhone && phone());
        }
        if (!(onPhone && phone()))
            return;
        // A picture area hardly wider than the scene has no corner free of
        // it: no control rather than one over the aura.
        layout->fitScreen(screenArea(QSize(560, 360)));
        QToolButton *button = view->switchCameraButton();
        QVERIFY(!button->isVisible() || !placeOf(button).intersects(layout->sceneArea()));
        layout->fitScreen(screenArea(screen()));
        checkSwitchCamera(true);
        QSignalSpy requests(view, &UserView::requested);
        QTest::mouseClick(view->switchCameraButton(), Qt::LeftButton);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).value<UserView::Request>(), UserView::Request::SwitchCamera);
        view->setViewState(UserView::State::CameraStarting, cameras);
        checkSwitchCamera(false);
    }

    // The phone's menu has the three entries, marked by what the page says
    // shows; each passes its request on before its handler returns. The
    // desktop window has no menu of its own to add to.
    void menuEntries()
    {
        if (!phone()) {
            QVERIFY(!layout->menu());
            QVERIFY(!view->action(UserView::Request::Photo));
            return;
        }
        QMenu *menu = layout->menu();
        QStringList entries;
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? "[" + action->text() + "]" : action->text());
        QCOMPARE(entries.mid(0, 4),
                 QStringList({"[Picture]", "Your photo", "Camera", "Photograph"}));
        QCOMPARE(entries.size(), 12);

        struct Row
        {
            UserView::State state;
            bool photo, camera, photograph;
        };
        const Row rows[] = {{UserView::State::Photograph, false, false, false},
                            {UserView::State::Photo, true, false, true},
                            {UserView::State::CameraStarting, false, true, true},
                            {UserView::State::Camera, false, true, true}};
        QAction *photo = view->action(UserView::Request::Photo);
        QAction *camera = view->action(UserView::Request::Camera);
        QAction *photograph = view->action(UserView::Request::Photograph);
        for (const Row &row : rows) {
            view->setViewState(row.state, 1);
            QCOMPARE(photo->isChecked(), row.photo);
            QCOMPARE(camera->isChecked(), row.camera);
            QCOMPARE(photograph->isVisible(), row.photograph);
            QSignalSpy requests(view, &UserView::requested);
            for (QAction *action : {photo, camera, photograph})
                action->trigger();
            QCOMPARE(requests.size(), 3);
            QCOMPARE(requests.at(0).at(0).value<UserView::Request>(), UserView::Request::Photo);
            QCOMPARE(requests.at(1).at(0).value<UserView::Request>(), UserView::Request::Camera);
            QCOMPARE(requests.at(2).at(0).value<UserView::Request>(),
                     UserView::Request::Photograph);
            // Until the page says otherwise, the marks stay.
            QCOMPARE(photo->isChecked(), row.photo);
            QCOMPARE(camera->isChecked(), row.camera);
        }
        // Chosen from the open menu with the keyboard, as a person does.
        view->setViewState(UserView::State::Photograph, 1);
        QSignalSpy requests(view, &UserView::requested);
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        for (QAction *action : {photo, camera})
            QVERIFY2(menu->actionGeometry(action).height() >= 44, "too low for a finger");
        menu->setActiveAction(camera);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).value<UserView::Request>(), UserView::Request::Camera);
    }

    // The page hears of the arrangement once at the start and at every
    // change.
    void arrangementReported()
    {
        QCOMPARE(arrangements->size(), 1);
        QCOMPARE(arrangements->at(0).at(0).toBool(), phone());
        layout->fitScreen(screenArea(screen()));
        QCOMPARE(arrangements->size(), 1);
        layout->fitScreen(screenArea(QSize(1280, 1024)));
        layout->fitScreen(screenArea(QSize(390, 844)));
        layout->fitScreen(screenArea(QSize(844, 390)));
        QList<bool> told;
        for (const QList<QVariant> &call : std::as_const(*arrangements))
            told << call.at(0).toBool();
        const QList<bool> expected = screen() == QSize(1280, 1024)
            ? QList<bool>{false, true, true}
            : QList<bool>{true, false, true, true};
        QCOMPARE(told, expected);
    }

    // Frames of no size or beyond the largest get no room; a frame never
    // written is never shown.
    void badFrames()
    {
        QVERIFY(!view->cameraFrameBuffer(QSize()));
        QVERIFY(!view->cameraFrameBuffer(QSize(0, 480)));
        QVERIFY(!view->cameraFrameBuffer(QSize(-640, -480)));
        QVERIFY(!view->cameraFrameBuffer(QSize(24000, 24000)));
        QVERIFY(!view->cameraFrameBuffer(QSize(100000, 1)));
        QVERIFY(!view->showCameraFrame());
        QVERIFY(!view->isVisible());
        view->showPicture(QImage());
        QVERIFY(!view->isVisible());
        QVERIFY(view->cameraFrameBuffer(QSize(1920, 1080)));
        QVERIFY(!view->cameraFrameBuffer(QSize(0, 0)));
        QVERIFY(!view->showCameraFrame());
        QVERIFY(!view->isVisible());
    }

    void storm_data()
    {
        QTest::addColumn<QString>("last");
        QTest::newRow("ends with the photograph") << "photograph";
        QTest::newRow("ends with a picture") << "picture";
        QTest::newRow("ends with the camera") << "camera";
    }

    // Pictures, camera frames of every size, the photograph, turns, states
    // and ticks in any order end as what came last alone would show.
    void storm()
    {
        QFETCH(QString, last);
        const QImage idle = shown();
        QRandomGenerator random(20270101 + quint32(last.size()));
        const QSize turns[] = {QSize(390, 844), QSize(844, 390), QSize(1280, 1024),
                               QSize(360, 640), QSize(1, 1), screen()};
        const UserView::State states[] = {UserView::State::Photograph, UserView::State::Photo,
                                          UserView::State::Camera,
                                          UserView::State::CameraStarting};
        for (int i = 0; i < 120; ++i) {
            switch (random.bounded(7)) {
            case 0:
                view->showPicture(positionPicture(QSize(random.bounded(2, 900),
                                                        random.bounded(2, 900))));
                break;
            case 1:
                handIn(cameraPicture(view->cameraSize(), quint32(i)));
                break;
            case 2:
                handIn(cameraPicture(QSize(random.bounded(1, 700), random.bounded(1, 700)),
                                     quint32(i)));
                break;
            case 3:
                view->showPhotograph();
                break;
            case 4:
                layout->fitScreen(screenArea(turns[random.bounded(int(std::size(turns)))]));
                break;
            case 5:
                view->setViewState(states[random.bounded(4)], random.bounded(4));
                break;
            default:
                view->cameraFrameBuffer(QSize(random.bounded(1, 300), random.bounded(1, 300)));
                if (random.bounded(2))
                    QCoreApplication::processEvents();
                break;
            }
        }
        layout->fitScreen(screenArea(screen()));
        view->setViewState(UserView::State::Camera, 2);
        QCoreApplication::processEvents();
        if (last == "photograph") {
            view->showPhotograph();
            view->setViewState(UserView::State::Photograph, 2);
            QCOMPARE(largestDifference(shown(), idle), 0);
            checkSwitchCamera(false);
        } else if (last == "picture") {
            view->showPicture(positionPicture(QSize(700, 300)));
            checkFilledBy(QSize(700, 300));
        } else {
            const QImage frame = cameraPicture(view->cameraSize(), 99);
            QVERIFY(handIn(frame));
            checkSwitchCamera(phone());
            // Without the switch control over it, the frame as it came.
            view->setViewState(UserView::State::Camera, 1);
            QCOMPARE(largestDifference(shownPicture(), asRgb32(frame)), 0);
        }
        // Right beneath the aura, over the photograph.
        const QObjectList siblings = widget("PictureArea")->children();
        QCOMPARE(siblings.indexOf(view) + 1, siblings.indexOf(widget("PaintBox1")));
    }
};

VIZMORA_TEST_MAIN_WITH_WINDOWS(TestUserView)
#include "tst_userview.moc"
