/*
 * Derives the panel's palette from its stated text colour and the scheme around it. A new colour
 * and the events that can alter style or scheme lead to the same method, which rebuilds the
 * palette from nothing, so no role of an earlier scheme lingers.
 */
#include "panel.h"

#include "scheme.h"

#include <QEvent>

namespace vz {

TPanel::TPanel(QWidget *parent)
    : QLabel(parent)
{
}

void TPanel::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    applyScheme();
}

void TPanel::applyScheme()
{
    // setPalette() below sends a PaletteChange that comes back here through event(); the flag ends
    // that recursion.
    if (m_applying)
        return;
    m_applying = true;
    const bool light =
        takesLightPalette(this, m_textColor.isValid() && isLightText(m_textColor));
    // Only the roles set here are the panel's own; the others are inherited.
    QPalette own = light ? lightPalette(style()) : QPalette();
    if (m_textColor.isValid()) {
        // Disabled captions keep the palette's dimmed colour.
        own.setColor(QPalette::Active, QPalette::WindowText, m_textColor);
        own.setColor(QPalette::Inactive, QPalette::WindowText, m_textColor);
    }
    setPalette(own);
    setAutoFillBackground(light);
    m_applying = false;
}

bool TPanel::event(QEvent *event)
{
    const bool result = QLabel::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        applyScheme();
        break;
    default:
        break;
    }
    return result;
}

} // namespace vz
