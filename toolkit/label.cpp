#include "label.h"

#include <QEvent>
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

void TLabel::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fitText();
}

void TLabel::setText(const QString &text)
{
    QLabel::setText(text);
    fitText();
}

void TLabel::fitText()
{
    // The size hint of a label is its text's size with the margins it draws;
    // adjustSize() would also keep it no smaller than a window's minimum.
    if (m_autoSize)
        resize(sizeHint());
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    switch (event->type()) {
    // A style sheet or the platform's fonts arrive by polishing, not through
    // a font change of the label's own.
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        fitText();
        break;
    default:
        break;
    }
    return handled;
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
