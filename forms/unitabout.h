#pragma once

#include "toolkit/form.h"

#include "ui_unitabout.h"

// The about window: the picture, the credits and the disclaimer. Everything
// in it is its layout.
class TFormabout : public vz::TFormOf<Ui::TFormabout>
{
    Q_OBJECT
public:
    using TFormOf::TFormOf;
};

extern TFormabout *Formabout;
