#include "pagesignals.h"

#include <emscripten.h>

namespace {

// dispatchEvent runs the page's listeners before it returns, so a listener
// that asks for full screen still does so within the user's gesture.
EM_JS(void, dispatchSimulationEvent, (int running), {
    document.dispatchEvent(
        new CustomEvent('vizmora-simulation', {detail : {running : running !== 0}}));
});

EM_JS(void, dispatchFullScreenEvent, (), {
    document.dispatchEvent(new CustomEvent('vizmora-fullscreen'));
});

EM_JS(int, fullScreenOffered, (), {
    const installed = ['standalone', 'fullscreen'].some(
        mode => window.matchMedia('(display-mode: ' + mode + ')').matches);
    return document.fullscreenEnabled === true && !installed ? 1 : 0;
});

} // namespace

namespace vz {

void tellPageSimulationRuns(bool running)
{
    dispatchSimulationEvent(running ? 1 : 0);
}

void askPageForFullScreen()
{
    dispatchFullScreenEvent();
}

bool pageOffersFullScreen()
{
    return fullScreenOffered() != 0;
}

} // namespace vz
