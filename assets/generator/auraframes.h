#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace assets {

// One frame of the disturbance as it is embedded in the program, at the
// density of ordinary screens and at twice that density for high-density
// ones.
struct Frame
{
    QString name;    // "aura3-r2", "blindspotl1"
    QImage image;    // Format_ARGB32, straight alpha
    QImage image2x;  // the same frame at twice the width and height
};

// The width and height of aura stage k (1 to 7).
QSize auraStageSize(int stage);

// The alpha of aura stage k, l side: the zigzag line drawn from its geometry
// and scaled to the stage. Format_Alpha8.
QImage auraAlpha(int stage);

// The same alpha at twice the width and height, from the same geometry and
// formula evaluated at the finer pixel centres. Each 2 x 2 block is then
// evened out to carry exactly the alpha of the pixel of auraAlpha() it
// refines, so that the 2x frame reduced by 2 is the 1x frame: a steep edge
// sampled at four points would otherwise average to up to 58 levels away
// from the same edge sampled at one.
QImage auraAlpha2x(int stage);

// The alpha of the blind spot, l side. Format_Alpha8, 19 x 35.
QImage blindSpotAlpha();

// The blind spot at twice the width and height: each pixel of the mask
// becomes a 2 x 2 block.
QImage blindSpotAlpha2x();

// All 48 frames in the order they are registered: aura stages 1 to 7, then
// the blind spot; within a stage l before r; within a side frames 1, 2, 3.
std::vector<Frame> allFrames();

} // namespace assets
