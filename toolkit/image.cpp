#include "image.h"

#include "accessibility.h"
#include "density.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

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
    // Qt's own lookup, the one QIcon::addFile uses, for the "@2x" file, and
    // no look at all where pictures are shown at the ordinary density. Qt's
    // image reader gives a picture read from an "@2x" file the device pixel
    // ratio 2 by itself.
    setPicture(QPixmap(qt_findAtNxFile(fileName, wantsDoubleDensity() ? 2.0 : 1.0)));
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

namespace {

// The largest stretched copy kept: the largest screen's worth of device
// pixels, and at least a 4K screen's (the offscreen platform's screen is
// 800 x 600), so that an ordinary window repaints by a copy.
qint64 largestCachedArea()
{
    qint64 largest = qint64(3840) * 2160;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QSizeF size = QSizeF(screen->size()) * screen->devicePixelRatio();
        largest = std::max(largest, qint64(size.width()) * qint64(size.height()));
    }
    return largest;
}

} // namespace

const QPixmap *TImage::stretchedCopy()
{
    const QSize target = size() * devicePixelRatio();
    if (qint64(target.width()) * qint64(target.height()) > largestCachedArea()) {
        // A control larger than any screen is never seen whole: a copy of its
        // size would grow with it (a gigabyte at 16384 x 16384) and take
        // seconds to make.
        m_stretched = QPixmap();
        return nullptr;
    }
    if (m_stretched.size() != target) {
        m_stretched = m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_stretched.setDevicePixelRatio(devicePixelRatio());
    }
    return &m_stretched;
}

void TImage::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    // Only the part that needs repainting is copied.
    const auto copyDirty = [&painter, dirty = event->rect()](const QPixmap &pixmap) {
        const qreal ratio = pixmap.devicePixelRatio();
        painter.drawPixmap(dirty, pixmap,
                           QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio,
                                  dirty.height() * ratio));
    };
    if (!m_stretch) {
        copyDirty(m_picture);
        return;
    }
    if (const QPixmap *stretched = stretchedCopy()) {
        copyDirty(*stretched);
        return;
    }
    // Scaled from the picture, only where it needs repainting, and of a
    // window on screen only what a screen shows: the rest would cost as much
    // as the window is large (seconds at 16384 x 16384, the animation frozen
    // meanwhile). It is painted when a move of the window brings it on a
    // screen. Drawn into anything else (grab(), render()), all of it is.
    QRegion toPaint = event->region();
    const QWindow *handle = window()->windowHandle();
    if (isVisible() && handle && handle->isExposed()) {
        followWindowMoves();
        const QRegion shown = onScreens();
        m_unpainted += toPaint - shown;
        toPaint &= shown;
    }
    m_unpainted -= toPaint;
    m_unpainted &= rect();
    const qreal xScale = qreal(m_picture.width()) / width();
    const qreal yScale = qreal(m_picture.height()) / height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect &rect : toPaint) {
        painter.drawPixmap(QRectF(rect), m_picture,
                           QRectF(rect.x() * xScale, rect.y() * yScale, rect.width() * xScale,
                                  rect.height() * yScale));
    }
}

QRegion TImage::onScreens() const
{
    QRegion shown;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        shown += QRect(mapFromGlobal(geometry.topLeft()), geometry.size());
    }
    return shown & rect();
}

void TImage::followWindowMoves()
{
    QWidget *top = window();
    if (m_followedWindow == top)
        return;
    if (m_followedWindow)
        m_followedWindow->removeEventFilter(this);
    m_followedWindow = top;
    top->installEventFilter(this);
}

bool TImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followedWindow && event->type() == QEvent::Move && !m_unpainted.isEmpty()) {
        const QRegion nowShown = m_unpainted & onScreens();
        if (!nowShown.isEmpty())
            update(nowShown);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vz
