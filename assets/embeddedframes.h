#pragma once

#include <cstddef>

namespace assets {

// One frame file as it lies in the executable.
struct EmbeddedFrame
{
    const char *name;
    const unsigned char *data;
    std::size_t size;
};

inline constexpr std::size_t kEmbeddedFrameCount = 48;

// The frames in their registration order. Constant data: it is in place
// before any code runs, so registration may read it from a static initialiser.
extern const EmbeddedFrame kEmbeddedFrames[kEmbeddedFrameCount];

// The same frames at twice the width and height, for high-density screens:
// same order, same names.
extern const EmbeddedFrame kEmbeddedFrames2x[kEmbeddedFrameCount];

} // namespace assets
