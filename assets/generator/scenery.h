#pragma once

#include <QImage>

namespace assets {

// The backdrop of the main window: a sunny seaside promenade, 800 x 600
// times `scale` (1, or 2 for high-density screens): the same scene painted
// at that density, not an enlargement.
QImage paintPhotograph(int scale = 1);

// The program's icon, 144 x 144 unless another size is asked for, 24 bits: a
// bright sky with the sun at the upper left over a strip of sand, and a
// rainbow zigzag arc bulging to the right over the right half. Painted at the
// size asked for, so every size is as sharp as its pixels allow.
QImage paintIcon(int size = 144);

// The icon for launchers that cut it to a shape of their own (a circle, a
// rounded square): `size` square, the icon whole inside the middle circle of
// 80% of the width that every such shape keeps, on the browser page's
// background colour.
QImage paintMaskableIcon(int size);

} // namespace assets
