// The user's picture decoder where Qt's JPEG plugin is missing: JPEG files
// are then a format for the browser's own decoder, PNG is still read.

#include "picturefixtures.h"

#include "toolkit/userpicture.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QTest>

using Problem = vz::UserPicture::Problem;
using namespace vz::pictures;

class TestUserPictureWithoutJpeg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No folder to look for plugins in, before any image is read: only
        // the formats built into Qt remain.
        QCoreApplication::setLibraryPaths({});
        QVERIFY(!QImageReader::supportedImageFormats().contains("jpeg"));
        QVERIFY(QImageReader::supportedImageFormats().contains("png"));
    }

    void jpegIsLeftToTheBrowser()
    {
        const QByteArray jpeg = flatJpeg({640, 480});
        const vz::UserPicture picture = vz::decodeUserPicture(jpeg, {320, 320});
        QCOMPARE(picture.problem, Problem::UnsupportedFormat);
        QVERIFY(picture.image.isNull());
        QCOMPARE(picture.stored, QSize(640, 480));

        const vz::UserPicture turned = vz::decodeUserPicture(withOrientation(jpeg, 6), {320, 320});
        QCOMPARE(turned.problem, Problem::UnsupportedFormat);
        QCOMPARE(turned.stored, QSize(480, 640));
    }

    // What the header alone shows is still told: the browser need not try.
    void brokenOrHugeJpegStillTold()
    {
        QCOMPARE(vz::decodeUserPicture(flatJpeg({640, 480}, false), {320, 320}).problem, Problem::Damaged);
        QCOMPARE(vz::decodeUserPicture(flatJpeg({65535, 65535}, false), {320, 320}).problem,
                 Problem::TooLarge);
    }

    void pngIsStillRead()
    {
        QImage original(40, 30, QImage::Format_RGB32);
        original.fill(qRgb(10, 200, 30));
        const vz::UserPicture picture = vz::decodeUserPicture(encode(original, "png"), {20, 20});
        QCOMPARE(picture.problem, Problem::None);
        QCOMPARE(picture.image.size(), QSize(27, 20));
        QCOMPARE(picture.image.pixel(13, 10), qRgb(10, 200, 30));
    }
};

QTEST_GUILESS_MAIN(TestUserPictureWithoutJpeg)
#include "tst_userpicture_withoutjpeg.moc"
