#include "groupbox.h"

#include "scheme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace vz {

namespace {

// Fusion, the style dark schemes are mostly set with, draws the ring of a
// radio button or a check box in the button's window colour darkened by 140 %;
// on a white box that is a light grey of 2:1, barely there around an
// unchecked button. Given this window colour, which such a button does not
// paint anywhere else, the ring comes out as the standard palette's shadow,
// about 4.5:1 on white.
QColor indicatorWindow(const QStyle *style)
{
    return style->standardPalette().color(QPalette::Shadow).lighter(140);
}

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
    const bool light = isLightBackground(m_color);
    // Only the roles set here are the box's own; the others are inherited. A
    // scheme of the colour's own lightness needs nothing more.
    QPalette own = takesLightPalette(this, light) ? lightPalette(style()) : QPalette();
    own.setColor(QPalette::Window, m_color);
    setPalette(own);
    if (light) {
        const QColor ringWindow = indicatorWindow(style());
        const auto buttons = findChildren<QAbstractButton *>();
        for (QAbstractButton *button : buttons) {
            if (!qobject_cast<QRadioButton *>(button) && !qobject_cast<QCheckBox *>(button))
                continue;
            QPalette indicator;
            indicator.setColor(QPalette::Window, ringWindow);
            button->setPalette(indicator);
        }
    }
    m_applying = false;
}

bool TGroupBox::event(QEvent *event)
{
    const bool result = QGroupBox::event(event);
    switch (event->type()) {
    case QEvent::Polish:
        // Controls made after the colour was set have not taken it yet, and
        // Qt passes a palette on only when it changes: it is cleared first.
        if (m_color.isValid()) {
            m_applying = true;
            setPalette(QPalette());
            m_applying = false;
            applyColor();
        }
        break;
    case QEvent::PaletteChange:
        // Qt sends this while it passes the box's new palette on, before it
        // reaches the children, which then take only the roles that palette
        // had. A palette set now would be overridden there, so it is set
        // once that is done. It matters where the platform theme gives
        // controls of a kind a palette of their own (GTK's does from Qt
        // 6.5): a role not passed on comes from that palette, not the box's.
        if (m_color.isValid() && !m_applying && !m_reapplyPending) {
            m_reapplyPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_reapplyPending = false;
                    applyColor();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::ParentChange:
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
