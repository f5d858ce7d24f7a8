#pragma once

#include <QPixmap>
#include <QWidget>

namespace vz {

// Shows a picture, either at its natural size from the top-left corner or
// stretched over the whole control without keeping its aspect ratio. The
// stretched copy is made once per size, not at every repaint.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)
public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &shown();
    void updateOpacity();

    QPixmap m_picture;
    QPixmap m_stretched;
    bool m_stretch = false;
};

} // namespace vz
