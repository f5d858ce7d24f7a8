#include "programwindows.h"

#include "Unit1.h"
#include "screenfollower.h"
#include "unitabout.h"
#include "unithelp.h"

#include "toolkit/application.h"

// The program's three windows, set once by start-up and valid until the end.
TForm1 *Form1 = nullptr;
TFormabout *Formabout = nullptr;
TFormhelp *Formhelp = nullptr;

void createWindows(vz::TApplication &application)
{
    application.CreateForm(Form1);
    application.CreateForm(Formhelp);
    application.CreateForm(Formabout);
    followScreen(Form1, Formabout, Formhelp);
}
