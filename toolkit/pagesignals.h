#pragma once

namespace vz {

// What the program tells the page around it in a browser, and asks it. On the
// desktop there is no page: the calls do nothing and nothing is offered.

// Says whether the simulation runs, as the event `vizmora-simulation` on the
// page's document, with {running} as its detail: the page keeps the screen
// awake while it runs.
void tellPageSimulationRuns(bool running);

// Asks the page to go to full screen or to leave it, as the event
// `vizmora-fullscreen` on the document. Only from the handler of a press:
// the browser grants full screen only within the gesture.
void askPageForFullScreen();

// Whether the page can go to full screen: the browser allows it and the page
// does not already run as an installed app in a display of its own.
bool pageOffersFullScreen();

} // namespace vz
