#include "startup.h"

#include "toolkit/application.h"

// The application lives on this stack: when the event loop ends, it and its
// windows are torn down before the program returns, and whatever escapes on
// the way ends the program with one line.
int runProgram(int &argc, char **argv, SetUp setUp)
{
    try {
        vz::TApplication application(argc, argv);
        setUp(application);
        return application.Run();
    } catch (...) {
        return startFailed(std::current_exception());
    }
}
