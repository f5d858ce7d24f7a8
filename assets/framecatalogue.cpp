#include "framecatalogue.h"

#include "assets/embeddedframes.h"
#include "toolkit/resourcestore.h"

namespace assets {

void registerAuraFrames(vz::ResourceStore &store)
{
    for (const EmbeddedFrame &frame : kEmbeddedFrames) {
        // The bytes stay where they lie in the executable.
        store.Add(frame.name, "PNG",
                  QByteArray::fromRawData(reinterpret_cast<const char *>(frame.data),
                                          qsizetype(frame.size)));
    }
}

} // namespace assets
