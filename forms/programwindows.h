#pragma once

namespace vz {
class TApplication;
}

// Creates the program's three windows in their fixed order and stores them in
// Form1, Formhelp and Formabout. The main window comes first, which makes it
// the one whose closing ends the program.
void createWindows(vz::TApplication &application);
