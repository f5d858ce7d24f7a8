#include "scheme.h"

#include <QStyle>

namespace vz {

bool isDarkScheme(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

QPalette lightPalette(const QStyle *style)
{
    const QPalette standard = style->standardPalette();
    QPalette light;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            if (r == QPalette::NoRole)
                continue;
            light.setBrush(g, r, standard.brush(g, r));
        }
    }
    return light;
}

} // namespace vz
