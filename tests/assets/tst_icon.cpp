// The Windows icon file: one picture per size Explorer shows, each written
// the same way by every build, down to the bytes that pad the rows of its
// transparency mask.

#include <QFile>
#include <QTest>

namespace {

// Reads up to four bytes, lowest first in the file, by going from the last to the first: 00 01
// gives 256. The cast to quint8 keeps bytes above 127 from turning negative.
quint32 readLe(const QByteArray &bytes, qsizetype at, int length)
{
    quint32 value = 0;
    for (int i = length - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

} // namespace

class TestIcon : public QObject
{
    Q_OBJECT

private:
    // The whole file, read once by initTestCase(); if that fails, QtTest does not run the picture
    // rows.
    QByteArray ico;

private slots:
    void initTestCase()
    {
        QFile file(QStringLiteral(VIZMORA_GENERATED_ASSETS_DIR "/icon.ico"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        ico = file.readAll();
        QVERIFY(ico.size() > 6);
        QCOMPARE(readLe(ico, 2, 2), 1u); // an icon, not a cursor
        QCOMPARE(readLe(ico, 4, 2), 6u);
    }

    void picture_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        const int sizes[] = {16, 24, 32, 48, 64, 256};
        for (int i = 0; i < 6; ++i)
            QTest::addRow("%d px", sizes[i]) << i << sizes[i];
    }

    void picture()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        const qsizetype entry = 6 + 16 * index;
        // The size is stored in one byte, which cannot hold 256, so 0 stands for it.
        QCOMPARE(int(quint8(ico[entry])) == 0 ? 256 : int(quint8(ico[entry])), size);
        const qsizetype start = readLe(ico, entry + 12, 4);
        const qsizetype length = readLe(ico, entry + 8, 4);
        QVERIFY(start + length <= ico.size());

        QCOMPARE(readLe(ico, start, 4), 40u);
        QCOMPARE(qsizetype(readLe(ico, start + 4, 4)), qsizetype(size));
        // The height counts the colour rows and the mask rows together: 32 for the 16 px picture.
        QCOMPARE(qsizetype(readLe(ico, start + 8, 4)), qsizetype(2 * size));
        QCOMPARE(readLe(ico, start + 14, 2), 32u);
        // One bit per pixel, with rows filled up to four bytes: 48 px needs 6 bytes and takes 8.
        const qsizetype maskStride = (size + 31) / 32 * 4;
        const qsizetype maskStart = start + 40 + 4 * qsizetype(size) * size;
        QCOMPARE(maskStart + maskStride * size, start + length);
        int set = 0;
        for (qsizetype row = 0; row < size; ++row) {
            // Covers just the padding: bytes 6 and 7 at 48 px, nothing at 32, 64 or 256. Starting
            // at size / 8 relies on sizes divisible by 8.
            for (qsizetype byte = size / 8; byte < maskStride; ++byte)
                set += ico[maskStart + row * maskStride + byte] != 0;
        }
        QCOMPARE(set, 0);
    }
};

QTEST_GUILESS_MAIN(TestIcon)
#include "tst_icon.moc"
