#pragma once

#include <QColor>
#include <QLabel>

namespace vz {

// A bar with a bevel and a caption whose colour is stated (`textColor`)
// rather than taken from the colour scheme. A dark stated colour is chosen
// for a light background, so in a dark scheme the panel draws itself as a
// light scheme would: its background, bevel and caption take the style's
// standard (light) palette, and the caption keeps its colour. Otherwise the
// panel shows its parent's colour.
class TPanel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
public:
    explicit TPanel(QWidget *parent = nullptr);

    // Invalid (the default) when the caption takes the scheme's text colour.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

protected:
    bool event(QEvent *event) override;

private:
    void applyScheme();

    QColor m_textColor;
    bool m_applying = false;
};

} // namespace vz
