#include "framecatalogue.h"

#include "assets/embeddedframes.h"
#include "toolkit/resourcestore.h"

namespace assets {

void registerAuraFrames(vz::ResourceStore &store)
{
    const auto inPlace = [](const EmbeddedFrame &frame) {
        // The bytes stay where they lie in the executable; those of the
        // double-density frames are not even read on ordinary screens.
        return QByteArray::fromRawData(reinterpret_cast<const char *>(frame.data),
                                       qsizetype(frame.size));
    };
    for (std::size_t i = 0; i < kEmbeddedFrameCount; ++i)
        store.Add(kEmbeddedFrames[i].name, "PNG", inPlace(kEmbeddedFrames[i]),
                  inPlace(kEmbeddedFrames2x[i]));
}

} // namespace assets
