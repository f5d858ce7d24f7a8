#include "paintbox.h"

#include "accessibility.h"
#include "pngimage.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vz {

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    registerAccessibleWidgets();
    // Not opaque: Qt must repaint what lies beneath before every repaint,
    // otherwise earlier frames would pile up.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
}

void TPaintBox::setPictureScale(qreal scale)
{
    scale = std::clamp(scale, 0.05, 1.0);
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_scaled.clear();
    update();
}

const QImage &TPaintBox::scaled(const QImage &picture, qreal density)
{
    if (density != m_scaledDensity) {
        m_scaled.clear();
        m_scaledDensity = density;
    }
    // One frame set is three pictures; older sets are not drawn again.
    if (m_scaled.size() > 6)
        m_scaled.clear();
    auto found = m_scaled.find(picture.cacheKey());
    if (found == m_scaled.end()) {
        const QSizeF logical = picture.deviceIndependentSize() * m_scale;
        QImage copy = picture.scaled(std::max(1, int(std::lround(logical.width() * density))),
                                     std::max(1, int(std::lround(logical.height() * density))),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        copy.setDevicePixelRatio(density);
        found = m_scaled.insert(picture.cacheKey(), copy);
    }
    return *found;
}

void TPaintBox::Draw(int x, int y, const PngImage *image)
{
    if (!m_canvas || !image || image->isEmpty())
        return;
    if (m_scale != 1) {
        const QImage &picture = scaled(image->drawable(), m_canvas->device()->devicePixelRatio());
        m_canvas->drawImage(QPoint(x, y), picture);
        m_drawn += QRect(QPoint(x, y), picture.deviceIndependentSize().toSize()) & rect();
        return;
    }
    // Qt draws an image at its size divided by its device pixel ratio: a
    // double-density frame on a screen of the same density is copied pixel
    // for pixel; on any other (1.25, 1.5) it is scaled, and then smoothly
    // rather than by repeating pixels. The hint only where it is needed: set,
    // it more than doubles the time of an unscaled repaint.
    const QImage &picture = image->drawable();
    m_canvas->setRenderHint(QPainter::SmoothPixmapTransform,
                            picture.devicePixelRatio() != m_canvas->device()->devicePixelRatio());
    m_canvas->drawImage(QPoint(x, y), picture);
    m_drawn += QRect(QPoint(x, y), picture.deviceIndependentSize().toSize()) & rect();
}

void TPaintBox::paintEvent(QPaintEvent *event)
{
    // The repainted region shows what lies beneath again, so of the earlier
    // pictures only what lies outside it is left; a smaller box cuts off the
    // rest.
    m_drawn -= event->region();
    m_drawn &= rect();
    QPainter painter(this);
    painter.setClipRect(rect());
    m_canvas = &painter;
    // The handler is bound through vz::guarded, so nothing unwinds through
    // here; resetting the canvas afterwards is still done unconditionally.
    emit paint();
    m_canvas = nullptr;
}

} // namespace vz
