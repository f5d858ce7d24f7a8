#include "spinedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace vz {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QStringView leadingDigits(QStringView text)
{
    const auto end = std::find_if_not(text.begin(), text.end(), isAsciiDigit);
    return text.first(end - text.begin());
}

// Whether a key press may reach the line edit. Keys that type nothing edit as
// usual; of the characters, only digits, signs, backspace, tab and the
// clipboard, undo and select-all shortcuts get through. The shortcuts are
// taken by the line edit as commands, so their control characters are never
// inserted.
bool isAllowedKey(const QKeyEvent *event)
{
    const QString typed = event->text();
    // X11 gives Delete the DEL character, but it types nothing.
    if (typed.isEmpty() || event->key() == Qt::Key_Delete)
        return true;
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo)
        || event->matches(QKeySequence::SelectAll))
        return true;
    return std::all_of(typed.begin(), typed.end(), [](QChar c) {
        return isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'\b' || c == u'\t';
    });
}

} // namespace

TSpinEdit::TSpinEdit(QWidget *parent)
    : QAbstractSpinBox(parent)
{
    // Input methods would commit text past keyPressEvent and its filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // It takes digits: a phone offers its digit keyboard.
    setInputMethodHints(Qt::ImhDigitsOnly);
    lineEdit()->setText(QString::number(m_value));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::textChangedTo);
}

void TSpinEdit::setMinValue(int min)
{
    m_min = min;
    m_max = std::max(m_max, m_min);
    m_value = std::clamp(m_value, m_min, m_max);
}

void TSpinEdit::setMaxValue(int max)
{
    m_max = max;
    m_min = std::min(m_min, m_max);
    m_value = std::clamp(m_value, m_min, m_max);
}

void TSpinEdit::setValue(int value)
{
    setText(QString::number(std::clamp(value, m_min, m_max)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::setText(const QString &text)
{
    // QLineEdit emits textChanged before it returns, and nothing for equal
    // text; that gives the change event its timing.
    lineEdit()->setText(text);
}

std::optional<int> TSpinEdit::valueOfText(const QString &text, int min, int max,
                                          const QLocale &locale)
{
    QStringView rest = QStringView(text).trimmed();
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        negative = rest.front() == u'-';
        rest = rest.sliced(1);
    }
    const QStringView whole = leadingDigits(rest);
    rest = rest.sliced(whole.size());
    QStringView fraction;
    const QString point = locale.decimalPoint();
    if (rest.startsWith(point)) {
        fraction = leadingDigits(rest.sliced(point.size()));
        rest = rest.sliced(point.size() + fraction.size());
    }
    if (!rest.isEmpty() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // Rounded on the digits themselves, so that any number of them is read
    // exactly and in one pass. Past the cap the number is out of every int
    // range, where only its sign still matters.
    constexpr qint64 cap = qint64(1) << 40;
    qint64 magnitude = 0;
    for (QChar digit : whole)
        magnitude = std::min(magnitude * 10 + digit.digitValue(), cap);
    if (!fraction.isEmpty()) {
        const QChar first = fraction.front();
        const bool restIsZero = std::all_of(fraction.begin() + 1, fraction.end(),
                                            [](QChar c) { return c == u'0'; });
        // A half goes to the even neighbour.
        if (first > u'5' || (first == u'5' && (!restIsZero || magnitude % 2 == 1)))
            ++magnitude;
    }
    return int(std::clamp<qint64>(negative ? -magnitude : magnitude, min, max));
}

void TSpinEdit::textChangedTo(const QString &text)
{
    if (const std::optional<int> value = valueOfText(text, m_min, m_max, locale()))
        m_value = *value;
    emit change();
}

void TSpinEdit::stepBy(int steps)
{
    const int stepped = int(std::clamp<qint64>(qint64(m_value) + steps, m_min, m_max));
    if (stepped == m_value)
        return;
    setText(QString::number(stepped));
    selectAll();
}

QValidator::State TSpinEdit::validate(QString &, int &) const
{
    // Any text may stand in the field; the value rules decide what it means.
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (m_value < m_max)
        enabled |= StepUpEnabled;
    if (m_value > m_min)
        enabled |= StepDownEnabled;
    return enabled;
}

void TSpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isAllowedKey(event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // One step whatever the modifiers; QAbstractSpinBox takes ten with Ctrl.
        stepBy(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only the arrows and Up/Down step; QAbstractSpinBox would take ten.
        event->ignore();
        return;
    default:
        QAbstractSpinBox::keyPressEvent(event);
    }
}

void TSpinEdit::wheelEvent(QWheelEvent *event)
{
    // A notch of the wheel is one step, like an arrow click; QAbstractSpinBox
    // takes ten with Ctrl. Fine-grained wheels deliver a notch in parts.
    m_wheelDelta += event->angleDelta().y();
    const int notches = m_wheelDelta / QWheelEvent::DefaultDeltasPerStep;
    m_wheelDelta -= notches * QWheelEvent::DefaultDeltasPerStep;
    for (int i = 0; i < std::abs(notches); ++i)
        stepBy(notches > 0 ? 1 : -1);
    event->accept();
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    QAbstractSpinBox::focusOutEvent(event);
    // The menu bar and the menus hold the focus only while the user is in
    // them, and the field under them is still being edited.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason)
        setText(QString::number(m_value));
}

} // namespace vz
