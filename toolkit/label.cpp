/*
 * Fills the label with its colour, unless fully transparent, before QLabel draws its content on
 * top.
 */
#include "label.h"

#include <QPainter>

namespace vz {

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
}

void TLabel::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TLabel::paintEvent(QPaintEvent *event)
{
    if (m_color.alpha() > 0) {
        // Scoped so that it ends before QLabel opens its own painter.
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    }
    QLabel::paintEvent(event);
}

} // namespace vz
