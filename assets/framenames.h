#pragma once

#include <array>

namespace assets {

// A frame's name is its stage's stem, then its side's letter, then its number:
// "blindspotl1", "aura3-r2".

// The stems, indexed by AuraLevel - 1: the blind spot, then aura stages 1 to 7.
inline constexpr std::array<const char *, 8> kFrameStems = {
    "blindspot", "aura1-", "aura2-", "aura3-", "aura4-", "aura5-", "aura6-", "aura7-",
};

// The side letters, left before right.
inline constexpr std::array<char, 2> kFrameSides = {'l', 'r'};

// Each stage and side has three frames, numbered from 1: red, green, blue.
inline constexpr int kFramesPerSide = 3;

} // namespace assets
