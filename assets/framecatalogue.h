#pragma once

namespace vz {
class ResourceStore;
}

namespace assets {

// Registers the 48 frames of the disturbance, in their fixed order, each
// under its frame name with the type tag "PNG", each with its double-density
// variant beside it.
void registerAuraFrames(vz::ResourceStore &store);

} // namespace assets
