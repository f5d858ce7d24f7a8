#include "scenery.h"

#include <QLinearGradient>
#include <QPainter>

namespace assets {

QImage paintPhotograph()
{
    QImage photo(800, 600, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(170, 210, 245));
    p.fillRect(0, 0, 800, 300, sky);
    p.fillRect(0, 300, 800, 120, QColor(40, 110, 170));
    p.fillRect(0, 420, 800, 180, QColor(225, 205, 160));
    return photo;
}

QImage paintIcon()
{
    QImage icon(144, 144, QImage::Format_RGB888);
    icon.fill(QColor(120, 190, 250));
    return icon;
}

} // namespace assets
