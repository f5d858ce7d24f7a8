#pragma once

#include <QColor>
#include <QLabel>

namespace vz {

// A label with an opaque background of its own colour. The colour is a
// property of the label rather than of its palette, so that a style sheet
// that sets the font cannot override it.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit TLabel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::transparent;
};

} // namespace vz
