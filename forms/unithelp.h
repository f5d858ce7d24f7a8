#pragma once

#include "toolkit/form.h"

#include "ui_unithelp.h"

// The help window: one long, editable text. Everything in it is its layout.
class TFormhelp : public vz::TFormOf<Ui::TFormhelp>
{
    Q_OBJECT
public:
    using TFormOf::TFormOf;
};

extern TFormhelp *Formhelp;
