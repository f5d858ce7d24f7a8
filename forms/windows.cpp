#include "Unit1.h"
#include "unitabout.h"
#include "unithelp.h"

// The program's three windows, set once by start-up and valid until the end.
TForm1 *Form1 = nullptr;
TFormabout *Formabout = nullptr;
TFormhelp *Formhelp = nullptr;
