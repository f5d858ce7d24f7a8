#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace assets {

// One frame of the disturbance as it is embedded in the program.
struct Frame
{
    QString name; // "aura3-r2", "blindspotl1"
    QImage image; // Format_ARGB32, straight alpha
};

// The width and height of aura stage k (1 to 7).
QSize auraStageSize(int stage);

// The alpha of aura stage k, l side: the zigzag line drawn from its geometry
// and scaled to the stage. Format_Alpha8.
QImage auraAlpha(int stage);

// The alpha of the blind spot, l side. Format_Alpha8, 19 x 35.
QImage blindSpotAlpha();

// All 48 frames in the order they are registered: aura stages 1 to 7, then
// the blind spot; within a stage l before r; within a side frames 1, 2, 3.
std::vector<Frame> allFrames();

} // namespace assets
