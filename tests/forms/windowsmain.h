#pragma once

// A test entry point that sets the program up as start-up does: the
// application object and the three windows, created in their order, before
// the test object runs.

#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"

#include "toolkit/application.h"

#include <QTest>

#define VIZMORA_TEST_MAIN_WITH_WINDOWS(TestObject)                                                 \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        vz::TApplication application(argc, argv);                                                  \
        application.CreateForm(Form1);                                                             \
        application.CreateForm(Formhelp);                                                          \
        application.CreateForm(Formabout);                                                         \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
