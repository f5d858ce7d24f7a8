#pragma once

namespace vz {

// Whether pictures are shown at twice the ordinary density: as for Qt's own
// "@2x" files, when the highest device pixel ratio of any screen is above 1,
// unless QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING says otherwise. False where
// there is no GUI application.
bool wantsDoubleDensity();

} // namespace vz
