#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

namespace vz {

// Shows a picture, either at its natural size from the top-left corner or
// stretched over the whole control without keeping its aspect ratio. The
// stretched copy is made once per size, not at every repaint, up to the
// largest screen's size; a larger control is scaled at each repaint, only
// where it is repainted and a screen shows it, so that what it keeps and
// computes does not grow with it. Sizes are
// logical pixels: a picture whose device pixel ratio is 2 has half its pixel
// size and is drawn with all its pixels on a high-density screen.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(QString pictureFile READ pictureFile WRITE setPictureFile)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    // Loads the picture from `fileName`, or, on a screen of a device pixel
    // ratio above 1, from the file Qt finds beside it with the "@2x" suffix
    // (as for icons); only the file chosen is decoded.
    QString pictureFile() const { return m_pictureFile; }
    void setPictureFile(const QString &fileName);

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The stretched copy repaints take their pixels from, or null where the
    // control is too large for one to be kept.
    const QPixmap *stretchedCopy();
    void updateOpacity();
    // The part of the control that some screen shows.
    QRegion onScreens() const;
    void followWindowMoves();

    QPixmap m_picture;
    QString m_pictureFile;
    QPixmap m_stretched;
    // What a control larger than any screen has left unpainted, off screen.
    QRegion m_unpainted;
    QPointer<QWidget> m_followedWindow;
    bool m_stretch = false;
};

} // namespace vz
