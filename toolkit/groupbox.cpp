#include "groupbox.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <array>

namespace vz {

namespace {

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

// What is drawn straight on the box's colour: its texts, and the faces and
// bevels of the buttons on it (whose captions may have colours of their own).
constexpr std::array kSurfaceRoles = {
    QPalette::WindowText, QPalette::Button, QPalette::ButtonText, QPalette::Light,
    QPalette::Midlight,   QPalette::Mid,    QPalette::Dark,       QPalette::Shadow,
};

constexpr std::array kGroups = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

} // namespace

TGroupBox::TGroupBox(QWidget *parent)
    : QGroupBox(parent)
{
}

void TGroupBox::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    setAutoFillBackground(m_color.isValid());
    // Controls with a style sheet take the application's palette rather than
    // their parent's, unless this is set; it can only be set application-wide.
    if (m_color.isValid())
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    applyColor();
}

void TGroupBox::applyColor()
{
    if (!m_color.isValid() || m_applying)
        return;
    m_applying = true;
    const QPalette scheme = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    // Only the roles set here are the box's own; the others are inherited.
    QPalette own;
    own.setColor(QPalette::Window, m_color);
    // A scheme of the colour's own lightness needs nothing more.
    if (isDark(scheme) && m_color.lightness() >= 128) {
        const QPalette light = style()->standardPalette();
        for (const auto group : kGroups) {
            for (const auto role : kSurfaceRoles)
                own.setBrush(group, role, light.brush(group, role));
        }
    }
    setPalette(own);
    m_applying = false;
}

bool TGroupBox::event(QEvent *event)
{
    const bool result = QGroupBox::event(event);
    switch (event->type()) {
    case QEvent::Polish:
        // Controls made after the colour was set have not taken it yet.
        if (m_color.isValid()) {
            setPalette(QPalette());
            applyColor();
        }
        break;
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        applyColor();
        break;
    default:
        break;
    }
    return result;
}

void TGroupBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frameRect =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
    // The title and check box as the style draws them, the frame apart.
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = frameRect;
    frame.lineWidth = option.lineWidth;
    frame.midLineWidth = option.midLineWidth;
    frame.frameShape = QFrame::StyledPanel;
    painter.drawPrimitive(QStyle::PE_Frame, frame);
}

} // namespace vz
