// Decoding PNG files into images with straight alpha, loading them by name
// from a store, and what happens to an image when that fails.

#include "toolkit/crc32.h"
#include "toolkit/exceptions.h"
#include "toolkit/pngimage.h"
#include "toolkit/resourcestore.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

namespace {

QByteArray bigEndian32(quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// A chunk with its length and a correct checksum.
QByteArray chunk(const QByteArray &type, const QByteArray &body)
{
    return bigEndian32(quint32(body.size())) + type + body + bigEndian32(vz::crc32(type + body));
}

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Where the chunk after IHDR starts.
constexpr qsizetype kAfterHeader = 8 + 12 + 13;

qsizetype firstIdat(const QByteArray &png)
{
    return png.indexOf("IDAT") - 4;
}

// A small picture whose every pixel differs, with partial alpha and with
// colour under zero alpha, which a premultiplying decoder would lose.
QImage samplePicture()
{
    QImage image(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, (x * 13 + y * 29) % 256));
    return image;
}

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        qFatal("cannot encode the test picture: %s", qPrintable(writer.errorString()));
    return bytes;
}

} // namespace

class TestPngImage : public QObject
{
    Q_OBJECT

private slots:
    void newImageIsEmpty()
    {
        vz::PngImage image;
        QVERIFY(image.isEmpty());
        QCOMPARE(image.width(), 0);
        QCOMPARE(image.height(), 0);
    }

    void decodesSamplesExactlyAsStored()
    {
        const QImage picture = samplePicture();
        vz::PngImage image;
        image.LoadFromBytes(encodePng(picture));

        QCOMPARE(image.width(), 37);
        QCOMPARE(image.height(), 23);
        QCOMPARE(image.pixels().format(), QImage::Format_ARGB32);
        QCOMPARE(image.pixels(), picture);
        QCOMPARE(image.drawable(), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));

        image.Empty();
        QVERIFY(image.isEmpty());
        QCOMPARE(image.width(), 0);
        QCOMPARE(image.height(), 0);
    }

    void ancillaryChunksDoNotAlterSamples_data()
    {
        QTest::addColumn<QByteArray>("inserted");

        // 45455 is what the frames carry; 100000 would call for a strong
        // correction if the decoder honoured it.
        QTest::newRow("gAMA 0.45455") << chunk("gAMA", bigEndian32(45455));
        QTest::newRow("gAMA 1.0") << chunk("gAMA", bigEndian32(100000));
        QTest::newRow("sRGB") << chunk("sRGB", QByteArray(1, '\0'));
        QTest::newRow("tEXt and tIME")
            << chunk("tEXt", QByteArray("Creation Time\0002015-08-07", 24))
                   + chunk("tIME", QByteArray("\x07\xdf\x08\x07\x0c\x00\x00", 7));
    }

    void ancillaryChunksDoNotAlterSamples()
    {
        QFETCH(QByteArray, inserted);
        const QByteArray plain = encodePng(samplePicture());
        QByteArray tagged = plain;
        tagged.insert(kAfterHeader, inserted);

        vz::PngImage fromPlain;
        fromPlain.LoadFromBytes(plain);
        vz::PngImage fromTagged;
        fromTagged.LoadFromBytes(tagged);
        QCOMPARE(fromTagged.pixels(), fromPlain.pixels());
    }

    void brokenFilesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        const QByteArray good = encodePng(samplePicture());
        const qsizetype idat = firstIdat(good);
        const quint32 idatLength = quint32(good.mid(idat, 4).toHex().toUInt(nullptr, 16));
        const QByteArray compressed = good.mid(idat + 8, idatLength);

        QTest::newRow("not a PNG file") << QByteArray("GIF89a, nothing like a PNG file");
        QTest::newRow("signature only") << kSignature;
        QTest::newRow("truncated in the middle") << good.left(good.size() / 2);
        QTest::newRow("IEND missing") << good.left(good.size() - 12);

        QByteArray badCrc = good;
        badCrc[idat + 8 + 10] = char(badCrc[idat + 8 + 10] ^ 0x55);
        QTest::newRow("wrong checksum") << badCrc;
        // Only the stored checksum is off; the header itself is sound.
        QByteArray badHeaderCrc = good;
        badHeaderCrc[kAfterHeader - 1] = char(badHeaderCrc[kAfterHeader - 1] ^ 0x01);
        QTest::newRow("wrong checksum of the header") << badHeaderCrc;
        // Ancillary chunks are dropped before decoding, so only the chunk
        // walk itself can see that one of them is damaged.
        QByteArray badText = chunk("tEXt", QByteArray("Comment\0damaged", 15));
        badText[badText.size() - 1] = char(badText[badText.size() - 1] ^ 0x01);
        QTest::newRow("wrong checksum of an ancillary chunk")
            << good.left(kAfterHeader) + badText + good.mid(kAfterHeader);

        // Structurally sound, checksums right, but the compressed data
        // inside is damaged: only the decoder itself can notice.
        QByteArray scrambled = compressed;
        for (qsizetype i = 2; i < scrambled.size(); i += 3)
            scrambled[i] = char(scrambled[i] ^ 0xa5);
        QTest::newRow("corrupt image data")
            << good.left(idat) + chunk("IDAT", scrambled) + chunk("IEND", {});
        QTest::newRow("image data cut short")
            << good.left(idat) + chunk("IDAT", compressed.left(compressed.size() / 3))
                   + chunk("IEND", {});

        // A header that promises 16384 x 16384 RGBA pixels (1 GiB) backed by a
        // few bytes of data.
        const QByteArray hugeHeader = bigEndian32(16384) + bigEndian32(16384)
            + QByteArray("\x08\x06\x00\x00\x00", 5);
        QTest::newRow("declared size far beyond its data")
            << kSignature + chunk("IHDR", hugeHeader) + chunk("IDAT", compressed.left(40))
                   + chunk("IEND", {});
        const QByteArray wideHeader = bigEndian32(1u << 20) + bigEndian32(1)
            + QByteArray("\x08\x06\x00\x00\x00", 5);
        QTest::newRow("width beyond any picture")
            << kSignature + chunk("IHDR", wideHeader) + chunk("IDAT", compressed)
                   + chunk("IEND", {});
        QTest::newRow("unknown critical chunk")
            << good.left(idat) + chunk("QUUX", "x") + good.mid(idat);
    }

    void brokenFilesFail()
    {
        QFETCH(QByteArray, bytes);

        const QImage picture = samplePicture();
        vz::PngImage loaded;
        loaded.LoadFromBytes(encodePng(picture));
        QVERIFY_THROWS_EXCEPTION(vz::EInvalidGraphic, loaded.LoadFromBytes(bytes));
        QCOMPARE(loaded.pixels(), picture);
        QCOMPARE(loaded.drawable(), picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));

        vz::PngImage fresh;
        QVERIFY_THROWS_EXCEPTION(vz::EInvalidGraphic, fresh.LoadFromBytes(bytes));
        QVERIFY(fresh.isEmpty());
    }

    void typeTags_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QString>("error"); // empty: loads

        QTest::newRow("PNG") << QByteArray("PNG") << QString();
        QTest::newRow("png") << QByteArray("png") << QString();
        QTest::newRow(".png") << QByteArray(".png") << QString();
        QTest::newRow("JPG") << QByteArray("JPG")
                             << QStringLiteral("PngImage: Unsupported Resourcetype: JPG Resource Name: Sample");
        QTest::newRow("two dots") << QByteArray("..png")
                                  << QStringLiteral("PngImage: Unsupported Resourcetype: ..PNG Resource Name: Sample");
        QTest::newRow("longer") << QByteArray("pngx")
                                << QStringLiteral("PngImage: Unsupported Resourcetype: PNGX Resource Name: Sample");
    }

    void typeTags()
    {
        QFETCH(QByteArray, tag);
        QFETCH(QString, error);

        const QImage picture = samplePicture();
        vz::ResourceStore store;
        store.Add("sample", tag, encodePng(picture));

        vz::PngImage image;
        if (error.isEmpty()) {
            image.LoadFromStore("Sample", store);
            QCOMPARE(image.pixels(), picture);
            return;
        }
        // The message names the requested name, not the stored one.
        try {
            image.LoadFromStore("Sample", store);
            QFAIL("loaded despite its type tag");
        } catch (const vz::EInvalidGraphic &e) {
            QCOMPARE(e.message(), error);
        }
        QVERIFY(image.isEmpty());
    }

    // A picture with a double-density variant: drawn from the variant, which
    // must be exactly twice as wide and high; measured and read as the
    // ordinary picture, which is checked as well. On failure the image keeps
    // what it held.
    void doubleDensityPair_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QByteArray>("png2x");
        QTest::addColumn<bool>("loads");

        const QImage picture = samplePicture();
        const QByteArray ordinary = encodePng(picture);
        const QByteArray twice = encodePng(picture.scaled(picture.size() * 2));
        QTest::newRow("twice the size") << ordinary << twice << true;
        QTest::newRow("same size") << ordinary << ordinary << false;
        QTest::newRow("one row short") << ordinary << encodePng(picture.scaled(74, 45)) << false;
        QTest::newRow("variant not a PNG file") << ordinary << QByteArray("not a PNG file") << false;
        QTest::newRow("ordinary not a PNG file") << QByteArray("not a PNG file") << twice << false;
    }

    void doubleDensityPair()
    {
        QFETCH(QByteArray, png);
        QFETCH(QByteArray, png2x);
        QFETCH(bool, loads);

        const QImage picture = samplePicture();
        const QImage held = picture.mirrored(true, true);
        vz::PngImage image;
        image.LoadFromBytes(encodePng(held));
        if (!loads) {
            QVERIFY_THROWS_EXCEPTION(vz::EInvalidGraphic, image.LoadFromBytes(png, png2x));
            QCOMPARE(image.pixels(), held);
            QCOMPARE(image.drawable().devicePixelRatio(), 1.0);
            return;
        }
        image.LoadFromBytes(png, png2x);
        QCOMPARE(image.size(), picture.size());
        QCOMPARE(image.pixels(), picture);
        QCOMPARE(image.drawable().devicePixelRatio(), 2.0);
        QImage drawn = image.drawable();
        drawn.setDevicePixelRatio(1);
        QCOMPARE(drawn, picture.scaled(picture.size() * 2)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        image.Empty();
        QCOMPARE(image.size(), QSize(0, 0));
    }

    // Where no screen needs double density the variant is not even read:
    // here it is not a PNG file at all, and loading by name still works.
    void doubleDensityVariantUnreadOnOrdinaryScreens()
    {
        const QImage picture = samplePicture();
        vz::ResourceStore store;
        store.Add("sample", "PNG", encodePng(picture), "not a PNG file");
        QCOMPARE(store.Find("SAMPLE")->bytes2x, QByteArray("not a PNG file"));

        vz::PngImage image;
        image.LoadFromStore("sample", store);
        QCOMPARE(image.size(), picture.size());
        QCOMPARE(image.pixels(), picture);
        QCOMPARE(image.drawable().devicePixelRatio(), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestPngImage)
#include "tst_pngimage.moc"
