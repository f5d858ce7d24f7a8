/*
 * Leaves every page call without effect and offers no full screen.
 */
#include "pagesignals.h"

namespace vz {

void tellPageSimulationRuns(bool)
{
}

void askPageForFullScreen()
{
}

bool pageOffersFullScreen()
{
    return false;
}

} // namespace vz
