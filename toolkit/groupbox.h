#pragma once

#include <QColor>
#include <QGroupBox>

namespace vz {

// A group box drawn as a line around its area, over its parent's colour or
// over a colour of its own. Some styles fill the inside of a group box's
// frame with a tint of their own, which would change the colour under the
// controls; this box draws the style's plain frame line instead.
//
// With a colour of its own, the box fills its whole area with it. Such a
// colour stays the same in every colour scheme, so what lies on it must be
// drawn as a scheme of its lightness would draw it: on a light colour under a
// dark scheme, everything on the box (texts, buttons, bevels, fields, the
// indicators of radio buttons) takes the style's standard (light) palette,
// with its dimmed texts for disabled controls. On a light colour in any
// scheme, the rings of radio buttons and check boxes are drawn dark enough to
// stand out from it.
class TGroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit TGroupBox(QWidget *parent = nullptr);

    // Invalid (the default) when the box shows its parent's colour.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    QColor m_color;
    bool m_applying = false;
    bool m_reapplyPending = false;
};

} // namespace vz
