#pragma once

#include <QByteArray>
#include <QImage>

namespace vz {

class ResourceStore;

// Whether PNG allows the bit depth `depth` for the colour type `colourType`
// (greyscale 0, truecolour 2, palette 3, greyscale with alpha 4, truecolour
// with alpha 6).
bool pngDepthAllowed(int colourType, int depth);

// A picture decoded from a PNG file: 32 bits per pixel with straight 8-bit
// alpha, the samples exactly as stored (no gamma, no colour-space
// conversion). A new image is empty (0 x 0). The picture is held
// premultiplied, since that is what the raster engine blends fastest; the
// straight pixels, which drawing never needs, are decoded again from the
// file's bytes (shared, not copied) the first time they are asked for.
//
// On a high-density screen (a device pixel ratio above 1), a resource that
// has a double-density variant is drawn from that one: drawable() is then
// twice as wide and high, with device pixel ratio 2, while width(), height()
// and pixels() stay those of the ordinary picture. Only the picture drawn is
// decoded.
class PngImage
{
public:
    // The type name that starts the unsupported-type message.
    static constexpr const char *TypeName = "PngImage";

    PngImage() = default;

    // Gives the image the picture of the resource registered under `name`.
    // Throws EResNotFound when no such resource exists, EInvalidGraphic when
    // its type tag is not png or its bytes are not a readable PNG file. On
    // failure the image keeps what it held.
    void LoadFromStore(const QByteArray &name);
    void LoadFromStore(const QByteArray &name, const ResourceStore &store);

    // Decodes one PNG file; same failure rules as LoadFromStore.
    void LoadFromBytes(const QByteArray &png);
    // Draws from `png2x`, which must be exactly twice the width and height of
    // `png`; `png` itself is only checked and kept for pixels().
    void LoadFromBytes(const QByteArray &png, const QByteArray &png2x);

    // Discards the picture, leaving a 0 x 0 image.
    void Empty();

    // In logical pixels: the size of the ordinary picture.
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QSize size() const { return m_size; }
    bool isEmpty() const { return m_premultiplied.isNull(); }

    // Format_ARGB32: straight alpha, as stored in the file of the ordinary
    // picture.
    const QImage &pixels() const;
    // Format_ARGB32_Premultiplied: the picture that is drawn, ready for
    // drawing; its device pixel ratio says at which density.
    const QImage &drawable() const { return m_premultiplied; }

private:
    QByteArray m_file;
    mutable QImage m_straight;
    QImage m_premultiplied;
    QSize m_size{0, 0};
};

// Checks the chunk structure of a PNG file and returns a copy that holds only
// the chunks that make up the picture (IHDR, PLTE, tRNS, IDAT, IEND). Every
// ancillary chunk is dropped, so gamma and colour-space chunks cannot alter
// the samples and compressed text or profiles are never inflated. Throws
// EInvalidGraphic when the structure is broken or the declared size is more
// than the compressed data could honestly describe.
QByteArray checkedPngCore(const QByteArray &png);

} // namespace vz
