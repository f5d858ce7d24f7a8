#pragma once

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

signals:
    void paint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainter *m_canvas = nullptr;
};

} // namespace vz
