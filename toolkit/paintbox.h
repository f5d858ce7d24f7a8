#pragma once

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

signals:
    void paint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainter *m_canvas = nullptr;
    QRegion m_drawn;
};

} // namespace vz
