#pragma once

#include "groupbox.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>

namespace vz {

// A group box whose children have no anchors: as the box is resized, each
// direct child keeps its size and keeps its centre at the same relative
// position inside the box's client area. The children's places are read as
// they stand in the layout when the box is first resized; `designSize` is the
// box size those places were made for, and `clientArea` the part of the box,
// at that size, in which the places are measured (inside the frame and below
// the caption row). The client area's margins to the box's edges stay as the
// box grows.
//
// A centre that falls between two pixels is rounded to the nearest one, a
// half pixel upwards (to the right, downwards).
class UnanchoredBox : public TGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QSize designSize READ designSize WRITE setDesignSize)
    Q_PROPERTY(QRect clientArea READ clientArea WRITE setClientArea)
public:
    explicit UnanchoredBox(QWidget *parent = nullptr);

    QSize designSize() const { return m_designSize; }
    void setDesignSize(const QSize &size) { m_designSize = size; }

    // At the design size; the whole box when not set.
    QRect clientArea() const;
    void setClientArea(const QRect &area) { m_clientArea = area; }

    // Where a child placed at `design` (in the box's coordinates, at the
    // design size) stands when the box is `size`.
    QRect placeAt(const QRect &design, const QSize &size) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rememberDesignPlaces();

    QSize m_designSize;
    QRect m_clientArea;
    QHash<QWidget *, QRect> m_designPlaces;
    bool m_remembered = false;
};

} // namespace vz
