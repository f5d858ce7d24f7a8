#include "unanchoredbox.h"

#include <QResizeEvent>

#include <cmath>

namespace vz {

UnanchoredBox::UnanchoredBox(QWidget *parent)
    : TGroupBox(parent)
{
}

void UnanchoredBox::rememberDesignPlaces()
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow())
            m_designPlaces.insert(widget, widget->geometry());
    }
    m_remembered = true;
}

void UnanchoredBox::resizeEvent(QResizeEvent *event)
{
    TGroupBox::resizeEvent(event);
    if (!m_designSize.isValid() || m_designSize.isEmpty())
        return;
    if (!m_remembered)
        rememberDesignPlaces();

    const double sx = double(width()) / m_designSize.width();
    const double sy = double(height()) / m_designSize.height();
    for (auto it = m_designPlaces.cbegin(); it != m_designPlaces.cend(); ++it) {
        const QRect &design = it.value();
        // Twice the centre, so that odd sizes keep their half pixel.
        const double cx2 = (2.0 * design.x() + design.width()) * sx;
        const double cy2 = (2.0 * design.y() + design.height()) * sy;
        const int left = int(std::lround((cx2 - design.width()) / 2.0));
        const int top = int(std::lround((cy2 - design.height()) / 2.0));
        it.key()->setGeometry(left, top, design.width(), design.height());
    }
}

} // namespace vz
