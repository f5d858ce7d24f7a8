#pragma once

#include <exception>

namespace vz {
class TApplication;
}

// What start-up does between the application object and the event loop; the
// same on every platform.
using SetUp = void (*)(vz::TApplication &application);

// Makes the application object, sets it up and runs the event loop; returns
// the program's exit code. Where the application lives and what may be caught
// on the way differ by platform (startup_<platform>.cpp).
int runProgram(int &argc, char **argv, SetUp setUp);

// Ends a failed start: the reason, one line on stderr; returns exit code 1.
int startFailed(std::exception_ptr error) noexcept;
