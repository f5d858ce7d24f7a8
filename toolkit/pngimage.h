#pragma once

#include <QByteArray>
#include <QImage>

namespace vz {

class ResourceStore;

// A picture decoded from a PNG file: 32 bits per pixel with straight 8-bit
// alpha, the samples exactly as stored (no gamma, no colour-space
// conversion). A new image is empty (0 x 0). The picture is held
// premultiplied, since that is what the raster engine blends fastest; the
// straight pixels, which drawing never needs, are decoded again from the
// file's bytes (shared, not copied) the first time they are asked for.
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

    // Discards the picture, leaving a 0 x 0 image.
    void Empty();

    int width() const { return m_premultiplied.width(); }
    int height() const { return m_premultiplied.height(); }
    QSize size() const { return m_premultiplied.size(); }
    bool isEmpty() const { return m_premultiplied.isNull(); }

    // Format_ARGB32: straight alpha, as stored in the file.
    const QImage &pixels() const;
    // Format_ARGB32_Premultiplied: the same picture, ready for drawing.
    const QImage &drawable() const { return m_premultiplied; }

private:
    QByteArray m_file;
    mutable QImage m_straight;
    QImage m_premultiplied;
};

// Checks the chunk structure of a PNG file and returns a copy that holds only
// the chunks that make up the picture (IHDR, PLTE, tRNS, IDAT, IEND). Every
// ancillary chunk is dropped, so gamma and colour-space chunks cannot alter
// the samples and compressed text or profiles are never inflated. Throws
// EInvalidGraphic when the structure is broken or the declared size is more
// than the compressed data could honestly describe.
QByteArray checkedPngCore(const QByteArray &png);

} // namespace vz
