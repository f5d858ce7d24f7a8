// The program on a high-density screen (device pixel ratio 2): the
// photograph, the frames, the about picture and the window icon come from
// their double-density pictures, and everything lies at the same logical
// places and sizes as on an ordinary screen.

#include "Unit1.h"
#include "unitabout.h"
#include "formsfixture.h"

#include "toolkit/exceptions.h"
#include "toolkit/image.h"
#include "toolkit/pngimage.h"
#include "toolkit/resourcestore.h"
#include "toolkit/timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

const vz::ResourceEntry &registered(const char *name)
{
    const vz::ResourceEntry *entry = vz::ResourceStore::instance().Find(name);
    Q_ASSERT(entry);
    return *entry;
}

} // namespace

class TestHighDensity : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;

    // The device pixels the window paints in the paint box's area right now.
    // Rendered by the window rather than read from the screen: the offscreen
    // screen is only 800 x 600 device pixels, less than the window.
    QImage shown()
    {
        QCoreApplication::processEvents();
        auto *box = control(form.get(), "PaintBox1");
        return asRgb32(form->grab(QRect(box->mapTo(form.get(), QPoint()), box->size())).toImage());
    }

private slots:
    void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void init()
    {
        form = showMainWindow(Ticks::Held);
        QVERIFY(form);
    }
    void cleanup() { form.reset(); }

    void framesLoadAtDoubleDensity_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("blind spot") << QByteArray("blindspotr2");
        QTest::newRow("largest stage") << QByteArray("aura7-l1");
    }

    // Measured and read as the ordinary frame, drawn from the variant.
    void framesLoadAtDoubleDensity()
    {
        QFETCH(QByteArray, name);
        vz::PngImage ordinary;
        ordinary.LoadFromBytes(registered(name).bytes);

        vz::PngImage image;
        image.LoadFromStore(name);
        QCOMPARE(image.size(), ordinary.size());
        QCOMPARE(image.pixels(), ordinary.pixels());
        QCOMPARE(image.drawable().size(), ordinary.size() * 2);
        QCOMPARE(image.drawable().devicePixelRatio(), 2.0);
    }

    // Here the variant is read: a broken one fails to load.
    void brokenVariantFailsHere()
    {
        vz::ResourceStore store;
        store.Add("frame", "PNG", registered("blindspotl1").bytes, "not a PNG file");
        store.Add("same size", "PNG", registered("blindspotl1").bytes, registered("blindspotl1").bytes);
        vz::PngImage image;
        QVERIFY_THROWS_EXCEPTION(vz::EInvalidGraphic, image.LoadFromStore("frame", store));
        QVERIFY_THROWS_EXCEPTION(vz::EInvalidGraphic, image.LoadFromStore("same size", store));
        QVERIFY(image.isEmpty());
    }

    void paintBoxShowsDoubleDensityPictures_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("grow"); // "+" clicks after Start
        QTest::addColumn<bool>("right");
        QTest::addColumn<QPoint>("origin"); // of the frame, in logical pixels

        // The paint box is the window less 190 rows of bars and menu.
        QTest::newRow("blind spot, stored size") << QSize(800, 600) << 0 << false << QPoint(400, 125);
        QTest::newRow("largest stage, cut at the bottom") << QSize(800, 600) << 7 << false << QPoint(400, 125);
        QTest::newRow("largest stage, odd width and height")
            << QSize(1001, 751) << 7 << true << QPoint(500, 200);
        QTest::newRow("largest stage, whole in a taller window")
            << QSize(1000, 900) << 7 << true << QPoint(500, 275);
    }

    void paintBoxShowsDoubleDensityPictures()
    {
        QFETCH(QSize, window);
        QFETCH(int, grow);
        QFETCH(bool, right);
        QFETCH(QPoint, origin);

        form->resize(window);
        const QSize box(window.width(), window.height() - 190);
        QTRY_COMPARE(control(form.get(), "PaintBox1")->size(), box);

        // The double-density photograph, stretched over all the device pixels.
        const QImage photo = shown();
        QCOMPARE(photo.size(), box * 2);
        const QImage photo2x(QStringLiteral(":/pictures/photo@2x.jpg"));
        QCOMPARE(photo2x.size(), QSize(1600, 1200));
        QCOMPARE(largestDifference(photo, photo2x.scaled(box * 2, Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation)),
                 0);

        if (right)
            QTest::mouseClick(control<QAbstractButton>(form.get(), "RadioButton2"), Qt::LeftButton);
        QTest::mouseClick(control<QAbstractButton>(form.get(), "BitBtn1"), Qt::LeftButton);
        for (int i = 0; i < grow; ++i)
            QTest::mouseClick(control<QAbstractButton>(form.get(), "SpeedButton1"), Qt::LeftButton);
        form->Timer1Timer(form->Timer1);
        const vz::PngImage *frame = form->currentFrame();
        QVERIFY(frame && !frame->isEmpty());
        QCOMPARE(frame->drawable().size(), frame->size() * 2);

        // The double-density frame, pixel for pixel, at twice the logical
        // origin, cut where the paint box ends.
        QImage expected = photo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage frame2x = frame->drawable();
        frame2x.setDevicePixelRatio(1);
        QPainter painter(&expected);
        painter.drawImage(origin * 2, frame2x);
        painter.end();
        QCOMPARE(largestDifference(shown(), expected), 0);
    }

    void layoutPicturesAtDoubleDensity()
    {
        const QPixmap photo = control<vz::TImage>(form.get(), "Image1")->picture();
        QCOMPARE(photo.size(), QSize(1600, 1200));
        QCOMPARE(photo.devicePixelRatio(), 2.0);

        // The about picture keeps its logical 144 x 144 place.
        TFormabout about;
        auto *picture = about.findChild<vz::TImage *>("Image1");
        QVERIFY(picture);
        QCOMPARE(picture->picture().devicePixelRatio(), 2.0);
        QCOMPARE(picture->sizeHint(), QSize(144, 144));
        QCOMPARE(picture->geometry(), QRect(16, 19, 144, 145));
        const QImage icon2x(QStringLiteral(":/pictures/icon@2x.png"));
        QCOMPARE(icon2x.size(), QSize(288, 288));
        QCOMPARE(asRgb32(picture->picture().toImage()), asRgb32(icon2x));

        // The window icon offers the same picture for its 144-pixel size.
        const QPixmap windowIcon = form->windowIcon().pixmap(QSize(144, 144), 2.0);
        QCOMPARE(asRgb32(windowIcon.toImage()), asRgb32(icon2x));
    }
};

int main(int argc, char **argv)
{
    // Before the application exists: Qt reads it once.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestHighDensity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_highdensity.moc"
