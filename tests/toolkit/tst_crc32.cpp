// The checksum of PNG chunks, against the published check values of CRC-32.

#include "toolkit/crc32.h"

#include <QTest>

class TestCrc32 : public QObject
{
    Q_OBJECT

private slots:
    void knownValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("expected");

        QTest::newRow("empty") << QByteArray() << 0x00000000u;
        QTest::newRow("check value 123456789") << QByteArray("123456789") << 0xcbf43926u;
        QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0xd202ef8du;
        QTest::newRow("bytes above 0x7f") << QByteArray(32, '\xff') << 0xff6cab0bu;
        // The chunk that ends every PNG file, whose checksum is always the same.
        QTest::newRow("IEND chunk") << QByteArray("IEND") << 0xae426082u;
        QTest::newRow("quick brown fox")
            << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414fa339u;
    }

    void knownValues()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, expected);
        QCOMPARE(vz::crc32(bytes), expected);
    }
};

QTEST_APPLESS_MAIN(TestCrc32)
#include "tst_crc32.moc"
