#pragma once

#include <QByteArray>
#include <QString>

namespace vz {

// Qt ends the process through qFatal, an abort with a core file, when it
// cannot make a platform (no display, no compositor), and GLib through a trap
// when it cannot make a thread's wake-up pipe. A failed start must end with
// one line and exit code 1 instead. The start-up watch stands while
// QApplication is being constructed: it holds Qt's messages back, so that the
// line is the only one, and passes those of a start that succeeds on
// afterwards, in their order. After it, the running watch passes every
// message on and only turns the fatal ones into that line.

// Puts up the start-up watch; returns `argc`, so that it can run in the
// application's constructor before QApplication's own.
int &beginStartupWatch(int &argc, char **argv);
// Replaces it by the running watch once QApplication exists, or ends the
// program when the platform it made has no screen.
void endStartupWatch();
// From the start of the event loop on, a failure is no longer one of the start.
void markEventLoopStarted();

// What each platform does differently, in startupwatch_<platform>.cpp.

// Before QApplication is constructed.
void beginPlatformStartup();
// Undoes what beginPlatformStartup() set up for the start only; called once
// QApplication exists, or when the start fails.
void endPlatformStartup();
// Shows the line a failure ends the program with where stderr would be seen
// by nobody; false when stderr is the place.
bool showFailureOutsideStderr(const QByteArray &program, const QString &line);

} // namespace vz
