#pragma once

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QWidget>

class QPainter;

namespace vz {

class PngImage;

// A transparent drawing surface: it paints no background of its own, so the
// controls beneath it show through wherever its paint handler draws nothing.
// The handler connected to `paint` draws through Draw() while the repaint
// runs.
class TPaintBox : public QWidget
{
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent = nullptr);

    // Draws `image` at its natural size with its top-left pixel at (x, y),
    // composited source-over with its own alpha and clipped to the box. An
    // absent (null) or empty image draws nothing. Only valid inside `paint`.
    // Positions and sizes are logical pixels; a double-density image fills
    // the same logical area with all its pixels.
    void Draw(int x, int y, const PngImage *image);

    // Where pictures drawn through Draw() may still be on screen: what was
    // drawn, less every part repainted since, whatever the box's size was at
    // the time. Whoever repaints only what changes must repaint this too.
    QRegion drawnArea() const { return m_drawn; }

    // The size pictures are drawn at, as a share of their natural size, from
    // the same top-left pixel: 1 (natural size) unless set, and never more,
    // so that a picture always lies within its natural area. The scaled
    // copies are made once per picture and screen density, not at every
    // repaint.
    qreal pictureScale() const { return m_scale; }
    void setPictureScale(qreal scale);

signals:
    void paint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // `picture` at the picture scale, for a canvas of density `density`.
    const QImage &scaled(const QImage &picture, qreal density);

    QPainter *m_canvas = nullptr;
    QRegion m_drawn;
    qreal m_scale = 1;
    // By the picture's cache key; a few pictures at a time (one frame set).
    QHash<qint64, QImage> m_scaled;
    qreal m_scaledDensity = 0;
};

} // namespace vz
