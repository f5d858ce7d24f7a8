#include "scheme.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace vz {

bool isDarkScheme(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

QPalette lightPalette(const QStyle *style)
{
    QPalette standard = style->standardPalette();
    // With a platform theme's dark scheme (GTK's, for one) the style's
    // standard palette is that dark one; the light one is then made from
    // Fusion's light grey, as Qt derives a whole palette from a button colour.
    if (isDarkScheme(standard))
        standard = QPalette(QColor(239, 239, 239));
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

bool isLightBackground(const QColor &background)
{
    return background.lightness() >= 128;
}

bool isLightText(const QColor &text)
{
    return text.lightness() < 128;
}

bool takesLightPalette(const QWidget *control, bool statedForLightScheme)
{
    if (!statedForLightScheme)
        return false;
    const QWidget *parent = control->parentWidget();
    return isDarkScheme(parent ? parent->palette() : QApplication::palette(control));
}

} // namespace vz
