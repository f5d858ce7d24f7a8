#include "unanchoredbox.h"

#include <QResizeEvent>

#include <cstdint>

namespace vz {

namespace {

// The leading edge, inside a client extent that was `designExtent` and is now
// `extent`, of a child of length `length` whose leading edge was `start`.
// In whole numbers, so that a centre exactly between two pixels is not
// rounded by the accident of a binary fraction: the exact edge is
//   ((2 * start + length) * extent - length * designExtent) / (2 * designExtent),
// taken to the nearest whole pixel, halves upwards.
int keptCentreStart(int start, int length, int designExtent, int extent)
{
    const std::int64_t twiceDesign = 2 * std::int64_t(designExtent);
    const std::int64_t numerator = (2 * std::int64_t(start) + length) * std::int64_t(extent)
        - std::int64_t(length) * designExtent + designExtent;
    // Division that rounds towards minus infinity, also for a child pushed
    // out past the leading edge of a very small box.
    std::int64_t quotient = numerator / twiceDesign;
    if (numerator % twiceDesign < 0)
        --quotient;
    return int(quotient);
}

} // namespace

UnanchoredBox::UnanchoredBox(QWidget *parent)
    : TGroupBox(parent)
{
}

QRect UnanchoredBox::clientArea() const
{
    return m_clientArea.isValid() ? m_clientArea : QRect(QPoint(), m_designSize);
}

QRect UnanchoredBox::placeAt(const QRect &design, const QSize &size) const
{
    const QRect client = clientArea();
    if (client.isEmpty())
        return design;
    // The client area keeps its margins to the box's edges.
    const int width = client.width() + size.width() - m_designSize.width();
    const int height = client.height() + size.height() - m_designSize.height();
    const int left = keptCentreStart(design.x() - client.x(), design.width(), client.width(), width);
    const int top = keptCentreStart(design.y() - client.y(), design.height(), client.height(), height);
    return QRect(client.x() + left, client.y() + top, design.width(), design.height());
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
    for (auto it = m_designPlaces.cbegin(); it != m_designPlaces.cend(); ++it)
        it.key()->setGeometry(placeAt(it.value(), size()));
}

} // namespace vz
