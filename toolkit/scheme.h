#pragma once

#include <QPalette>

class QColor;
class QStyle;
class QWidget;

namespace vz {

// Whether a palette is a dark colour scheme: its texts lighter than its
// windows.
bool isDarkScheme(const QPalette &palette);

// The style's standard (light) palette with every role of every colour group
// set, so that a widget given it inherits none of its parent's roles.
QPalette lightPalette(const QStyle *style);

// Whether a colour a control states, rather than takes from the scheme,
// belongs to a light scheme: a background colour when it is light, a text
// colour when it is dark.
bool isLightBackground(const QColor &background);
bool isLightText(const QColor &text);

// Whether a control with a stated colour draws itself with the style's light
// palette (lightPalette()): where that colour belongs to a light scheme and
// its parent shows a dark one, so that what is drawn with the stated colour
// is drawn as a light scheme would draw it. Otherwise the control takes no
// palette of its own beyond its stated colour.
bool takesLightPalette(const QWidget *control, bool statedForLightScheme);

} // namespace vz
