#pragma once

#include <QPalette>

class QStyle;

namespace vz {

// Whether a palette is a dark colour scheme: its texts lighter than its
// windows.
bool isDarkScheme(const QPalette &palette);

// The style's standard (light) palette with every role of every colour group
// set, so that a widget given it inherits none of its parent's roles.
QPalette lightPalette(const QStyle *style);

} // namespace vz
