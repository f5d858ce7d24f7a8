// A stretched picture on controls of every size: it covers the whole control,
// and what the control keeps for it does not grow with the control beyond a
// large screen's worth.

#include "toolkit/image.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTest>

namespace {

const QColor kQuadrants[2][2] = {{Qt::red, Qt::green}, {Qt::blue, Qt::yellow}};

// Four solid quadrants: away from the middle lines every pixel of the
// stretched picture has its quadrant's colour, however it was scaled.
QPixmap quadrantPicture()
{
    QImage picture(800, 600, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            painter.fillRect(column * 400, row * 300, 400, 300, kQuadrants[row][column]);
    }
    return QPixmap::fromImage(picture);
}

// The process's resident memory (VmRSS), in kB; -1 where unknown. Not the
// peak, which an earlier row may have raised beyond this one's.
qint64 residentMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class TestImage : public QObject
{
    Q_OBJECT

private slots:
    void stretchedPictureCoversTheControl_data()
    {
        QTest::addColumn<QSize>("size");

        QTest::newRow("the paint box's own size") << QSize(800, 410);
        QTest::newRow("a full-HD window") << QSize(1920, 1080);
        QTest::newRow("16384 x 16384, larger than any screen") << QSize(16384, 16384);
        QTest::newRow("32767 wide, the widest an X11 window can be") << QSize(32767, 600);
    }

    // Pieces repainted all over the control, as exposures ask for them.
    void stretchedPictureCoversTheControl()
    {
        QFETCH(QSize, size);

        vz::TImage image;
        image.setPicture(quadrantPicture());
        image.setStretch(true);
        image.resize(size);

        const qint64 before = residentMemoryKb();
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                const QPoint centre(size.width() * (1 + 2 * column) / 4,
                                    size.height() * (1 + 2 * row) / 4);
                QImage piece(16, 16, QImage::Format_RGB32);
                piece.fill(Qt::black);
                image.render(&piece, QPoint(), QRegion(QRect(centre - QPoint(8, 8), piece.size())));
                QCOMPARE(piece.pixelColor(8, 8), kQuadrants[row][column]);
            }
        }
        // What the control keeps, while it lives: a 4K screen's worth of
        // stretched copy is 32 MiB; a copy of the whole control would be
        // 1 GiB at 16384 x 16384, 75 MiB at 32767 x 600.
        const qint64 after = residentMemoryKb();
        if (before < 0)
            return;
        QVERIFY2(after - before < 48 * 1024,
                 qPrintable(QStringLiteral("memory grew by %1 MiB").arg((after - before) / 1024)));
    }
};

QTEST_MAIN(TestImage)

#include "tst_image.moc"
