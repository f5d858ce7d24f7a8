#pragma once

#include <QImage>

namespace assets {

// The backdrop of the main window: a sunny seaside promenade, 800 x 600.
QImage paintPhotograph();

// The program's icon, 144 x 144, 24 bits: a bright sky with the sun at the
// upper left over a strip of sand, and a rainbow zigzag arc bulging to the
// right over the right half.
QImage paintIcon();

} // namespace assets
