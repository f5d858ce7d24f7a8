#include "image.h"

#include "accessibility.h"

#include <QGuiApplication>
#include <QIcon>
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

void TImage::setPictureFile(const QString &fileName)
{
    m_pictureFile = fileName;
    // Qt's own lookup, the one QIcon::addFile uses: "@2x" for ratios above 1
    // up to 2, and no look at all on ordinary screens or when
    // QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING is set. Qt's image reader gives a
    // picture read from an "@2x" file the device pixel ratio 2 by itself.
    setPicture(QPixmap(qt_findAtNxFile(fileName, qGuiApp->devicePixelRatio())));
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
