#pragma once

#include "groupbox.h"

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>

namespace vz {

// A group box whose children have no anchors: as the box is resized, each
// direct child keeps its size and keeps its centre at the same relative
// position inside the box. The children's places are read as they stand in
// the layout when the box is first resized; `designSize` is the box size
// those places were made for.
class UnanchoredBox : public TGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QSize designSize READ designSize WRITE setDesignSize)
public:
    explicit UnanchoredBox(QWidget *parent = nullptr);

    QSize designSize() const { return m_designSize; }
    void setDesignSize(const QSize &size) { m_designSize = size; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rememberDesignPlaces();

    QSize m_designSize;
    QHash<QWidget *, QRect> m_designPlaces;
    bool m_remembered = false;
};

} // namespace vz
