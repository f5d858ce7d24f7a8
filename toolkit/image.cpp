#include "image.h"

#include "accessibility.h"

#include <QPaintEvent>
#include <QPainter>

namespace vz {

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    registerAccessibleWidgets();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TImage::updateOpacity()
{
    // A stretched picture without alpha covers every pixel of the control, so
    // Qt can skip painting what lies beneath it: the window's background
    // would otherwise be filled under the photograph at every repaint.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 m_stretch && !m_picture.isNull() && !m_picture.hasAlphaChannel());
}

void TImage::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    m_stretched = QPixmap();
    updateOpacity();
    updateGeometry();
    update();
}

void TImage::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    m_stretched = QPixmap();
    updateOpacity();
    update();
}

QSize TImage::sizeHint() const
{
    return m_picture.isNull() ? QWidget::sizeHint() : m_picture.deviceIndependentSize().toSize();
}

const QPixmap &TImage::shown()
{
    if (!m_stretch || m_picture.isNull())
        return m_picture;
    const QSize target = size() * devicePixelRatio();
    if (m_stretched.size() != target) {
        m_stretched = m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_stretched.setDevicePixelRatio(devicePixelRatio());
    }
    return m_stretched;
}

void TImage::paintEvent(QPaintEvent *event)
{
    const QPixmap &pixmap = shown();
    if (pixmap.isNull())
        return;
    QPainter painter(this);
    // Only the part that needs repainting is copied.
    const QRect dirty = event->rect();
    const qreal ratio = pixmap.devicePixelRatio();
    painter.drawPixmap(dirty, pixmap,
                       QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                              dirty.height() * ratio));
}

} // namespace vz
