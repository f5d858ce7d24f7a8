#pragma once

#include <QColor>
#include <QLabel>

namespace vz {

// A label with an opaque background of its own colour. The colour is a
// property of the label rather than of its palette, so that a style sheet
// that sets the font cannot override it. With autoSize, the label takes the
// size of its text, keeping its left and top, as it is first polished and
// whenever its text, font or style changes; a label in a window without a
// layout then never cuts its text off nor reaches beyond it.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TLabel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);

    // QLabel::setText, followed by the size when the label sizes itself.
    void setText(const QString &text);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitText();

    QColor m_color = Qt::transparent;
    bool m_autoSize = false;
};

} // namespace vz
